// The Settings screen's small controls.
import type { ReactNode } from 'react';
import { minuteOfDayLabel } from '../texts/formats';
import { FOCUS_RING, joinClasses } from '../ui/joinClasses';

export function SettingsSection({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section className="pt-4">
      <h3 className="pb-2 text-[11.5px] font-bold tracking-[0.1em] text-umber-600 uppercase dark:text-bone-50/55">
        {title}
      </h3>
      <div className="flex flex-col gap-2">{children}</div>
    </section>
  );
}

export function SettingsRow({ label, children }: { label: ReactNode; children?: ReactNode }) {
  return (
    <div className="flex min-h-7 items-center gap-3 text-[12.5px] text-ink-900 dark:text-bone-50/90">
      <div className="min-w-0 flex-1">{label}</div>
      {children !== undefined && <div className="flex shrink-0 items-center">{children}</div>}
    </div>
  );
}

export function Switch(props: { checked: boolean; onChange: (checked: boolean) => void; label: string }) {
  return (
    <button
      type="button"
      role="switch"
      aria-checked={props.checked}
      aria-label={props.label}
      onClick={() => props.onChange(!props.checked)}
      className={joinClasses(
        'relative h-5 w-9 shrink-0 rounded-full transition-colors',
        props.checked ? 'bg-ink-900 dark:bg-marigold-500' : 'bg-ink-900/15 dark:bg-white/15',
        FOCUS_RING,
      )}
    >
      <span
        aria-hidden="true"
        className={joinClasses(
          'absolute top-0.5 left-0.5 size-4 rounded-full bg-paper shadow-warm-xs transition-transform dark:bg-bone-50',
          props.checked && 'translate-x-4 dark:bg-ink-900',
        )}
      />
    </button>
  );
}

export function ChoiceGroup(props: {
  label: string;
  value: number;
  onChange: (value: number) => void;
  options: readonly number[];
  suffix: string;
  disabled?: boolean;
}) {
  return (
    <div
      role="radiogroup"
      aria-label={props.label}
      aria-disabled={props.disabled || undefined}
      className="flex overflow-hidden rounded-control border border-ink-900/10 dark:border-white/12"
    >
      {props.options.map((option) => {
        const chosen = option === props.value;
        return (
          <button
            key={option}
            type="button"
            role="radio"
            aria-checked={chosen}
            disabled={props.disabled}
            onClick={() => props.onChange(option)}
            className={joinClasses(
              'px-2 py-1 text-[11.5px] tabular-nums',
              chosen
                ? 'bg-ink-900 font-semibold text-bone-50 dark:bg-bone-50 dark:text-ink-900'
                : 'text-umber-600 hover:bg-ink-900/5 dark:text-bone-50/60 dark:hover:bg-white/8',
              FOCUS_RING,
            )}
          >
            {option}
          </button>
        );
      })}
      <span className="border-l border-ink-900/10 px-2 py-1 text-[11px] text-umber-500 dark:border-white/12 dark:text-bone-50/45">
        {props.suffix}
      </span>
    </div>
  );
}

export function stepMinute(value: number, delta: number, min: number, max: number): number {
  return Math.min(max, Math.max(min, value + delta));
}

export function HourStepper(props: {
  label: string;
  value: number;
  min: number;
  max: number;
  locale: string;
  onChange: (value: number) => void;
  disabled?: boolean;
}) {
  const step = (delta: number) => {
    const next = stepMinute(props.value, delta, props.min, props.max);
    if (next !== props.value) props.onChange(next);
  };
  const arrow = joinClasses(
    'h-6 w-5 text-umber-500 hover:bg-ink-900/5 hover:text-ink-900 disabled:opacity-35 dark:text-bone-50/50 dark:hover:bg-white/8 dark:hover:text-bone-50',
    FOCUS_RING,
  );
  return (
    <div
      role="group"
      aria-label={props.label}
      className="flex items-center overflow-hidden rounded-control border border-ink-900/10 dark:border-white/12"
    >
      <button
        type="button"
        aria-label="−1h"
        disabled={props.disabled || props.value <= props.min}
        onClick={() => step(-60)}
        className={arrow}
      >
        ‹
      </button>
      <span className="min-w-[3.6rem] text-center text-[11.5px] text-ink-900 tabular-nums dark:text-bone-50">
        {minuteOfDayLabel(props.value, props.locale)}
      </span>
      <button
        type="button"
        aria-label="+1h"
        disabled={props.disabled || props.value >= props.max}
        onClick={() => step(60)}
        className={arrow}
      >
        ›
      </button>
    </div>
  );
}
