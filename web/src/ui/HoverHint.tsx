// A control's tooltip, drawn by the page above the control while the pointer
// rests on it or the keyboard focuses it. The web view's own tooltips open
// under the pointer, over the very buttons they describe; this one sits clear of
// them, and presses go through it. Assistive technology reads the control's own
// label, so the hint is hidden from it. An empty text shows none.
import type { ReactNode } from 'react';
import { joinClasses } from './joinClasses';

export function HoverHint({
  text,
  align = 'right',
  block = false,
  children,
}: {
  text: string;
  /** Which edge of the control the hint lines up with. */
  align?: 'left' | 'right';
  block?: boolean;
  children: ReactNode;
}) {
  return (
    <span className={joinClasses('group/hint relative', block ? 'block' : 'inline-flex')}>
      {children}
      {text !== '' && (
        <span
          data-hint=""
          aria-hidden="true"
          className={joinClasses(
            'pointer-events-none absolute bottom-full z-10 mb-1 rounded-[6px] px-1.5 py-0.5 text-[11px] whitespace-nowrap',
            'bg-ink-900 text-bone-50 shadow-warm-sm dark:bg-bone-50 dark:text-ink-900',
            'invisible opacity-0 transition-opacity',
            'group-hover/hint:visible group-hover/hint:opacity-100 group-hover/hint:delay-500',
            'group-has-[:focus-visible]/hint:visible group-has-[:focus-visible]/hint:opacity-100',
            align === 'right' ? 'right-0' : 'left-0',
          )}
        >
          {text}
        </span>
      )}
    </span>
  );
}
