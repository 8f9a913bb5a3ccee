// Hand-written formatting of durations, days and clock times: the page carries
// no date or number library, and clock times use the web view's own locale data.
import type { Language } from './language';

const two = (n: number) => String(n).padStart(2, '0');

export function formatHM(seconds: number): string {
  const s = Math.max(0, Math.floor(seconds));
  return `${Math.floor(s / 3600)}:${two(Math.floor((s % 3600) / 60))}`;
}

export function formatHMS(seconds: number): string {
  const s = Math.max(0, Math.floor(seconds));
  return `${formatHM(s)}:${two(s % 60)}`;
}

export function formatAway(seconds: number, code: Language): string {
  const minutes = Math.max(0, Math.round(seconds / 60));
  const es = code === 'es';
  if (minutes < 1) return es ? 'menos de un minuto' : 'less than a minute';
  const h = Math.floor(minutes / 60);
  const m = minutes % 60;
  const parts: string[] = [];
  if (h > 0) parts.push(`${h} ${h === 1 ? (es ? 'hora' : 'hour') : es ? 'horas' : 'hours'}`);
  if (m > 0) parts.push(`${m} ${m === 1 ? (es ? 'minuto' : 'minute') : es ? 'minutos' : 'minutes'}`);
  return parts.join(es ? ' y ' : ' ');
}

/** The locale clock times are written in for a language. */
export function clockLocale(code: Language): string {
  return code === 'es' ? 'es-MX' : 'en-US';
}

const CLOCK_OPTIONS: Intl.DateTimeFormatOptions = { hour: 'numeric', minute: '2-digit' };

export function formatClockTime(instant: Date | string | number, code: Language): string {
  return new Date(instant).toLocaleTimeString(clockLocale(code), CLOCK_OPTIONS);
}

/** A minute of the local day as a clock time; 1440 reads as midnight. */
export function minuteOfDayLabel(minute: number, locale: Language | string): string {
  const at = new Date(2000, 0, 1, Math.floor(minute / 60) % 24, minute % 60);
  const tag = locale === 'en' || locale === 'es' ? clockLocale(locale) : locale;
  return at.toLocaleTimeString(tag, CLOCK_OPTIONS);
}

export function formatBudgetHours(seconds: number): string {
  // String() of a number never groups and always uses a point, in every language.
  return `${Math.round((seconds / 3600) * 10) / 10}h`;
}

export function localDay(instant: Date | string | number = new Date()): string {
  const d = new Date(instant);
  return `${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())}`;
}

function dayParts(day: string): [number, number, number] {
  const [y, m, d] = day.split('-').map(Number);
  return [y ?? NaN, m ?? NaN, d ?? NaN];
}

export function addDays(day: string, n: number): string {
  const [y, m, d] = dayParts(day);
  return localDay(new Date(y, m - 1, d + n));
}

/** The day on which the week holding `day` began, for a first weekday 0 (Sunday) to 6. */
export function weekStartDay(day: string, first: number): string {
  const [y, m, d] = dayParts(day);
  const offset = (new Date(y, m - 1, d).getDay() - first + 7) % 7;
  return addDays(day, -offset);
}

const HM = /^(\d{1,3}):(\d{1,2})$/;
const NUMBER_UNIT = /^(\d+(?:\.\d+)?)\s*(m|min|mins|h|hr|hrs)?$/;

/** Typed duration to whole seconds; empty is 0, anything unreadable null. */
export function parseDuration(text: string): number | null {
  const t = text.trim().toLowerCase().replace(',', '.');
  if (t === '') return 0;
  const hm = HM.exec(t);
  if (hm !== null) {
    const minutes = Number(hm[2]);
    return minutes > 59 ? null : Number(hm[1]) * 3600 + minutes * 60;
  }
  const nu = NUMBER_UNIT.exec(t);
  if (nu === null) return null;
  const n = Number(nu[1]);
  const unit = nu[2];
  const perUnit = unit !== undefined && unit.startsWith('m') ? 60 : 3600;
  // Math.round rounds halves up for the non-negative values that get here.
  return Math.round(n * perUnit);
}
