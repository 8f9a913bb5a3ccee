// @vitest-environment node
import { describe, expect, it } from 'vitest';
import {
  addDays,
  formatAway,
  formatBudgetHours,
  formatClockTime,
  formatHM,
  formatHMS,
  localDay,
  minuteOfDayLabel,
  parseDuration,
  weekStartDay,
} from '../src/texts/formats';

describe('durations', () => {
  it.each([
    [-5, '0:00'],
    [59, '0:00'],
    [3599, '0:59'],
    [97_260, '27:01'],
    [360_000, '100:00'],
    [59.9, '0:00'],
  ])('formatHM(%d) is %s, cut not rounded', (s, text) => {
    expect(formatHM(s)).toBe(text);
  });

  it('formatHMS adds two-digit seconds', () => {
    expect(formatHMS(3661)).toBe('1:01:01');
    expect(formatHMS(-1)).toBe('0:00:00');
  });

  it.each([
    [29, 'en', 'less than a minute'],
    [29, 'es', 'menos de un minuto'],
    [30, 'en', '1 minute'],
    [3600, 'es', '1 hora'],
    [3660, 'en', '1 hour 1 minute'],
    [3690, 'en', '1 hour 2 minutes'],
    [3690, 'es', '1 hora y 2 minutos'],
    [7200, 'en', '2 hours'],
    [7200, 'es', '2 horas'],
    [600, 'es', '10 minutos'],
  ] as const)('formatAway(%d, %s) is %j', (s, code, text) => {
    expect(formatAway(s, code)).toBe(text);
  });

  it.each([
    [36_000, '10h'],
    [5400, '1.5h'],
    [27_000, '7.5h'],
    [3601, '1h'],
    [0, '0h'],
  ])('formatBudgetHours(%d) is %s in every language', (s, text) => {
    expect(formatBudgetHours(s)).toBe(text);
  });
});

describe('days', () => {
  it('writes the local calendar date', () => {
    expect(localDay(new Date(2026, 0, 5, 23, 59))).toBe('2026-01-05');
    expect(localDay(new Date(2026, 11, 31, 0, 0))).toBe('2026-12-31');
  });

  it('adds days across month and year ends', () => {
    expect(addDays('2026-12-31', 1)).toBe('2027-01-01');
    expect(addDays('2026-03-01', -1)).toBe('2026-02-28');
    expect(addDays('2024-03-01', -1)).toBe('2024-02-29');
  });

  it.each([
    ['2026-12-14', 1, '2026-12-14'], // a Monday
    ['2026-12-14', 0, '2026-12-13'],
    ['2026-12-20', 1, '2026-12-14'], // a Sunday goes back six days
    ['2026-12-20', 0, '2026-12-20'],
    ['2026-12-19', 0, '2026-12-13'], // a Saturday, weeks from Sunday
    ['2027-01-02', 1, '2026-12-28'],
  ])('weekStartDay(%s, %d) is %s', (day, first, start) => {
    expect(weekStartDay(day, first)).toBe(start);
  });
});

describe('clock times', () => {
  it('uses the language locale with hour and two-digit minute', () => {
    const at = new Date(2026, 11, 14, 14, 5);
    expect(formatClockTime(at, 'en')).toBe(at.toLocaleTimeString('en-US', { hour: 'numeric', minute: '2-digit' }));
    expect(formatClockTime(at.toISOString(), 'es')).toBe(
      at.toLocaleTimeString('es-MX', { hour: 'numeric', minute: '2-digit' }),
    );
    expect(formatClockTime(at, 'en')).toMatch(/^2:05/);
  });

  it('labels a minute of the day, 1440 as midnight', () => {
    expect(minuteOfDayLabel(1440, 'en')).toBe(minuteOfDayLabel(0, 'en'));
    expect(minuteOfDayLabel(1440, 'en')).toMatch(/^12:00/);
    expect(minuteOfDayLabel(540, 'en-US')).toMatch(/^9:00/);
  });
});

describe('parseDuration', () => {
  it.each([
    ['', 0],
    ['   ', 0],
    ['  0:20 ', 1200],
    ['1:5', 3900],
    ['1,5', 5400],
    ['1.5', 5400],
    ['45 MINS', 2700],
    ['45m', 2700],
    ['45 min', 2700],
    ['2hrs', 7200],
    ['1.5 h', 5400],
    ['2hr', 7200],
    ['0.01m', 1],
    ['0.0083h', 30], // 29.88 s
    ['1:60', null],
    ['1000:00', null],
    ['.5', null],
    ['1h30', null],
    ['1h30m', null],
    ['1,5,0', null],
    ['-1', null],
    ['+1', null],
    ['1.', null],
    ['abc', null],
    ['5 s', null],
  ])('%j reads as %j', (text, seconds) => {
    expect(parseDuration(text)).toBe(seconds);
  });
});
