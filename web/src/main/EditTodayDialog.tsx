import type { TodayRow } from '../data/types';
import { targetLabel } from '../shell/targetLabel';
import { useTexts } from '../texts/language';
import { Button } from '../ui/Button';
import { Dialog } from '../ui/Dialog';
import { TextInput } from '../ui/TextInput';
import { dialogError, dialogField, dialogLabel, dialogTitle } from './dialogStyles';

export interface EditDialogState {
  row: TodayRow;
  text: string;
  error: string | null;
  saving: boolean;
}

export function EditTodayDialog(props: {
  state: EditDialogState;
  onText: (text: string) => void;
  onSubmit: () => void;
  onCancel: () => void;
}) {
  const t = useTexts();
  const { state } = props;
  return (
    <Dialog titleId="edit-title" onSubmit={props.onSubmit}>
      <h2 id="edit-title" className={dialogTitle}>
        {t.editTitlePrefix}
        {targetLabel(state.row)}
      </h2>
      <p className={dialogLabel}>{t.editLabel}</p>
      <div className="mt-2 flex items-center gap-2">
        <TextInput
          autoFocus
          value={state.text}
          aria-label={t.editAria}
          onChange={(e) => props.onText(e.target.value)}
          className={dialogField}
        />
        <Button type="submit" disabled={state.saving}>
          {state.saving ? t.saving : t.save}
        </Button>
        <Button variant="secondary" onClick={props.onCancel}>
          {t.cancel}
        </Button>
      </div>
      {state.error !== null && (
        <p role="alert" className={`${dialogError} leading-relaxed`}>
          {state.error}
        </p>
      )}
    </Dialog>
  );
}
