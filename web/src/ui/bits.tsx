// The small pieces every screen uses.
import type { ButtonHTMLAttributes, ReactNode } from 'react';
import { useTexts } from '../texts/language';
import { HoverHint } from './HoverHint';
import { FOCUS_RING, joinClasses } from './joinClasses';

/** Marks the running timer. */
export function LiveDot({ className }: { className?: string }) {
  return (
    <span
      aria-hidden="true"
      className={joinClasses(
        'inline-block size-2 shrink-0 rounded-full bg-marigold-500 animate-live-pulse motion-reduce:animate-none',
        className,
      )}
    />
  );
}

/** Durations and counts: monospaced, tabular figures. */
export function Mono({ children, className }: { children: ReactNode; className?: string }) {
  return <span className={joinClasses('font-mono tabular-nums', className)}>{children}</span>;
}

export function CenteredScreen({ children }: { children: ReactNode }) {
  return (
    <div className="flex min-h-[380px] flex-col items-center justify-center gap-1.5 px-7 text-center">
      {children}
    </div>
  );
}

export interface PillButtonProps extends Omit<ButtonHTMLAttributes<HTMLButtonElement>, 'title'> {
  label: string;
}

export function PillButton({ label, className, type = 'button', ...rest }: PillButtonProps) {
  return (
    <HoverHint text={label}>
      <button
        type={type}
        aria-label={label}
        className={joinClasses(
          'rounded-full border border-ink-900/12 px-2 py-px text-[11px] tabular-nums text-umber-600 transition-colors',
          'hover:border-ink-900/25 hover:text-ink-900 disabled:opacity-50',
          'dark:border-white/16 dark:text-bone-50/60 dark:hover:border-white/30 dark:hover:text-bone-50',
          FOCUS_RING,
          className,
        )}
        {...rest}
      />
    </HoverHint>
  );
}

export function SignOutLink({ onSignOut }: { onSignOut: () => void }) {
  const t = useTexts();
  return (
    <button
      type="button"
      onClick={onSignOut}
      className={joinClasses(
        'rounded-control px-1 py-0.5 text-[11.5px] font-semibold text-ember-700 hover:text-ember-800',
        'dark:text-marigold-400 dark:hover:text-marigold-300',
        FOCUS_RING,
      )}
    >
      {t.signOut}
    </button>
  );
}
