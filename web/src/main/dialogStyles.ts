export const dialogTitle =
  'font-display text-[15px] font-semibold break-words text-ink-900 dark:text-bone-50';
export const dialogLabel = 'mt-3 text-xs text-umber-600 dark:text-bone-50/55';
export const dialogField = '!w-24 shrink-0 text-center font-mono tabular-nums';
export const dialogError = 'mt-2 text-xs text-clay-600 dark:text-clay-400';
