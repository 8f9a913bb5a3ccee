import type { ReactNode } from 'react';

const LABEL = 'block text-[11px] font-semibold uppercase tracking-[0.1em] text-umber-600 dark:text-bone-50/55';

export function FieldLabel({ htmlFor, children }: { htmlFor?: string; children: ReactNode }) {
  return htmlFor === undefined ? (
    <span className={LABEL}>{children}</span>
  ) : (
    <label htmlFor={htmlFor} className={LABEL}>
      {children}
    </label>
  );
}
