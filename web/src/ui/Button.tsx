import type { ButtonHTMLAttributes } from 'react';
import { FOCUS_RING, joinClasses } from './joinClasses';

export interface ButtonProps extends ButtonHTMLAttributes<HTMLButtonElement> {
  variant?: 'primary' | 'secondary';
  size?: 'md' | 'sm';
}

const VARIANTS = {
  primary: [
    'font-semibold bg-ink-900 text-bone-50 shadow-warm-xs hover:bg-ink-800 active:bg-ink-950',
    'disabled:bg-stone-200 disabled:text-umber-400 disabled:shadow-none',
    'dark:bg-marigold-500 dark:text-ink-900 dark:shadow-none dark:hover:bg-marigold-400',
    'dark:disabled:bg-white/10 dark:disabled:text-bone-50/40',
  ],
  secondary: [
    'font-medium border border-stone-200 bg-paper text-ink-900 shadow-warm-xs hover:bg-stone-100 disabled:opacity-50',
    'dark:border-white/15 dark:bg-white/10 dark:text-bone-50 dark:shadow-none dark:hover:bg-white/15',
  ],
};

const SIZES = {
  sm: 'h-8 gap-1.5 px-3 text-xs',
  md: 'h-9 gap-2 px-3.5 text-[13px]',
};

export function Button({ variant = 'primary', size = 'md', type = 'button', className, ...rest }: ButtonProps) {
  return (
    <button
      type={type}
      className={joinClasses(
        'inline-flex items-center justify-center whitespace-nowrap select-none rounded-control transition-colors',
        'disabled:pointer-events-none',
        FOCUS_RING,
        VARIANTS[variant],
        SIZES[size],
        className,
      )}
      {...rest}
    />
  );
}
