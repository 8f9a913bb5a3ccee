// What the two small dialogs accept.
import { parseDuration } from '../texts/formats';
import type { TodayRow } from '../data/types';

export const MAX_HEAD_START_SECONDS = 43_200;

export type EarlierInput =
  | { ok: true; seconds: number }
  | { ok: false; error: 'errStartFormats' | 'errStartTooLong' };

export function readEarlier(text: string): EarlierInput {
  const seconds = parseDuration(text.trim());
  if (seconds === null) return { ok: false, error: 'errStartFormats' };
  if (seconds > MAX_HEAD_START_SECONDS) return { ok: false, error: 'errStartTooLong' };
  return { ok: true, seconds };
}

export type EditInput =
  | { ok: true; durationSeconds: number }
  | { ok: false; error: 'errEditFormats' }
  | { ok: false; error: 'errEditTooMuch'; lastEntrySeconds: number };

/** Only the group's newest entry changes, so a total drops by at most its duration. */
export function readTodayTotal(text: string, row: TodayRow): EditInput {
  const total = parseDuration(text.trim());
  if (total === null) return { ok: false, error: 'errEditFormats' };
  const durationSeconds = row.lastEntrySeconds + (total - row.seconds);
  if (durationSeconds < 0) return { ok: false, error: 'errEditTooMuch', lastEntrySeconds: row.lastEntrySeconds };
  return { ok: true, durationSeconds };
}
