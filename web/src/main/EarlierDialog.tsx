import { Button } from '../ui/Button';
import { Dialog } from '../ui/Dialog';
import { TextInput } from '../ui/TextInput';
import { useTexts } from '../texts/language';
import { dialogError, dialogField, dialogLabel, dialogTitle } from './dialogStyles';

export interface EarlierDialogState {
  open: boolean;
  text: string;
  error: string | null;
}

export const CLOSED_EARLIER: EarlierDialogState = { open: false, text: '', error: null };

export function EarlierDialog(props: {
  state: EarlierDialogState;
  onText: (text: string) => void;
  onSubmit: () => void;
  onCancel: () => void;
}) {
  const t = useTexts();
  const { state } = props;
  return (
    <Dialog titleId="earlier-title" onSubmit={props.onSubmit}>
      <h2 id="earlier-title" className={dialogTitle}>
        {t.earlierTitle}
      </h2>
      <p className={dialogLabel}>{t.earlierLabel}</p>
      <div className="mt-2 flex items-center gap-2">
        <TextInput
          autoFocus
          value={state.text}
          placeholder="0:20"
          aria-label={t.headStartAria}
          onChange={(e) => props.onText(e.target.value)}
          className={dialogField}
        />
        <Button type="submit">{t.apply}</Button>
        <Button variant="secondary" onClick={props.onCancel}>
          {t.cancel}
        </Button>
      </div>
      {state.error !== null && (
        <p role="alert" className={dialogError}>
          {state.error}
        </p>
      )}
    </Dialog>
  );
}
