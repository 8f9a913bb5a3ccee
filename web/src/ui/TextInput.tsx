import type { InputHTMLAttributes } from 'react';
import { joinClasses } from './joinClasses';

export function TextInput({ className, ...rest }: InputHTMLAttributes<HTMLInputElement>) {
  return (
    <input
      className={joinClasses(
        'block h-9 w-full rounded-control border border-ink-900/10 bg-paper px-3 text-sm text-ink-900',
        'placeholder:text-umber-400 outline-none transition-colors',
        'focus:border-marigold-500/60 focus:ring-2 focus:ring-marigold-500/25',
        'disabled:cursor-not-allowed disabled:opacity-60',
        'dark:border-white/15 dark:bg-white/8 dark:text-bone-50 dark:placeholder:text-bone-50/35',
        'dark:focus:border-marigold-400/60 dark:focus:ring-marigold-400/25',
        className,
      )}
      {...rest}
    />
  );
}
