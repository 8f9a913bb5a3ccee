import { useEffect, useRef, useState, type KeyboardEvent } from 'react';
import { acceleratorFromEvent, acceleratorLabel, isModifierOnlyCode } from '../prefs/accelerator';
import { suspendShortcuts, updatePrefs, usePrefs } from '../prefs/prefs';
import { useSuperHeld } from '../prefs/superKey';
import { useTexts } from '../texts/language';
import { FOCUS_RING, joinClasses } from '../ui/joinClasses';

type Field = 'shortcutOpen' | 'shortcutToggle';

export function ShortcutRecorder({ field, other, label }: { field: Field; other: string | null; label?: string }) {
  const t = useTexts();
  const prefs = usePrefs();
  const value = prefs[field];
  const [recording, setRecording] = useState(false);
  const [message, setMessage] = useState<'scTaken' | 'scWeak' | null>(null);
  const superHeld = useSuperHeld();
  const recordingRef = useRef(false);
  recordingRef.current = recording;

  useEffect(
    () => () => {
      if (recordingRef.current) void suspendShortcuts(false);
    },
    [],
  );

  function start() {
    setMessage(null);
    setRecording(true);
    void suspendShortcuts(true);
  }

  function cancel() {
    setRecording(false);
    setMessage(null);
    void suspendShortcuts(false);
  }

  async function commit(accelerator: string | null) {
    setRecording(false);
    setMessage(null);
    if (accelerator !== null && accelerator === other) {
      setMessage('scTaken');
      void suspendShortcuts(false);
      return;
    }
    const old = value;
    const status = await updatePrefs({ [field]: accelerator });
    const ok = field === 'shortcutOpen' ? status.openOk : status.toggleOk;
    if (accelerator !== null && !ok) {
      setMessage('scTaken');
      void updatePrefs({ [field]: old });
    }
  }

  function onKeyDown(e: KeyboardEvent<HTMLButtonElement>) {
    if (!recording) {
      if (e.key === 'Enter' || e.key === ' ') {
        e.preventDefault();
        start();
      }
      return;
    }
    e.preventDefault();
    e.stopPropagation();
    if (e.key === 'Escape') return cancel();
    if (e.key === 'Backspace' || e.key === 'Delete') return void commit(null);
    const accelerator = acceleratorFromEvent(e, superHeld(e));
    if (accelerator !== null) return void commit(accelerator);
    if (isModifierOnlyCode(e.code)) return;
    setMessage('scWeak');
  }

  return (
    <div className="flex flex-col items-end gap-1">
      <button
        type="button"
        aria-label={label}
        onClick={() => {
          if (!recording) start();
        }}
        onKeyDown={onKeyDown}
        onBlur={() => {
          if (recordingRef.current) cancel();
        }}
        className={joinClasses(
          'min-w-[88px] rounded-control border px-2 py-1 text-center text-xs',
          recording
            ? 'border-marigold-500/60 bg-marigold-500/10 text-ember-700 dark:border-marigold-400/60 dark:bg-marigold-400/10 dark:text-marigold-400'
            : 'border-ink-900/10 text-ink-900 hover:bg-ink-900/5 dark:border-white/12 dark:text-bone-50 dark:hover:bg-white/8',
          FOCUS_RING,
        )}
      >
        {recording ? (
          t.scRecord
        ) : value !== null ? (
          <span className="font-medium tracking-[0.04em]">{acceleratorLabel(value)}</span>
        ) : (
          <span className="text-umber-500 dark:text-bone-50/45">{t.scNone}</span>
        )}
      </button>
      {message !== null && (
        <p role="alert" className="max-w-52 text-right text-[11px] leading-snug text-clay-600 dark:text-clay-400">
          {t[message]}
        </p>
      )}
    </div>
  );
}
