import type { BudgetUsage } from '../data/types';
import { formatBudgetHours, formatHM } from '../texts/formats';
import { useTexts } from '../texts/language';
import { joinClasses } from './joinClasses';

export function budgetFill(usage: BudgetUsage): { ratio: number; percent: number; over: number } {
  const ratio = usage.budgetSeconds > 0 ? usage.usedSeconds / usage.budgetSeconds : 0;
  return {
    ratio,
    percent: Math.min(100, Math.max(2, ratio * 100)),
    over: usage.usedSeconds - usage.budgetSeconds,
  };
}

export function BudgetBar({ usage }: { usage: BudgetUsage }) {
  const t = useTexts();
  const { ratio, percent, over } = budgetFill(usage);
  const budget = formatBudgetHours(usage.budgetSeconds);
  const fill =
    ratio > 1
      ? 'bg-clay-500 dark:bg-clay-400'
      : ratio >= 0.85
        ? 'bg-marigold-500 dark:bg-marigold-400'
        : 'bg-umber-400 dark:bg-bone-50/45';
  return (
    <div data-testid="budget" className="mb-3">
      <div className="h-[3px] overflow-hidden rounded-full bg-ink-900/10 dark:bg-white/12">
        <div className={joinClasses('h-full rounded-full', fill)} style={{ width: `${percent}%` }} />
      </div>
      <p
        className={joinClasses(
          'mt-1 text-[11px] tabular-nums',
          over > 0 ? 'font-medium text-clay-600 dark:text-clay-400' : 'text-umber-500 dark:text-bone-50/45',
        )}
      >
        {over > 0 ? t.budgetOver(formatHM(over), budget) : t.budgetOf(formatHM(usage.usedSeconds), budget)}
      </p>
    </div>
  );
}
