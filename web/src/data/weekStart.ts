import { weekStartDay } from '../texts/formats';

/** First day of the current week; an organisation without a week start begins on Monday. */
export function currentWeekStart(today: string, weekStart: number | null | undefined): string {
  return weekStartDay(today, weekStart ?? 1);
}
