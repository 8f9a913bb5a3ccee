import type { FormEvent, ReactNode } from 'react';

export interface DialogProps {
  titleId: string;
  onSubmit: () => void;
  children: ReactNode;
}

/** A modal form over the whole panel; the screen that opens it handles Escape. */
export function Dialog({ titleId, onSubmit, children }: DialogProps) {
  const submit = (e: FormEvent) => {
    e.preventDefault();
    onSubmit();
  };
  return (
    <div className="absolute inset-0 z-20 flex items-center justify-center bg-ink-900/30 p-5 dark:bg-ink-950/65">
      <form
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        onSubmit={submit}
        className="w-full rounded-panel border border-stone-200 bg-paper p-4 shadow-warm-lg dark:border-white/12 dark:bg-ink-800 dark:shadow-pop-dark"
      >
        {children}
      </form>
    </div>
  );
}
