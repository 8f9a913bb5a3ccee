import { describe, expect, it } from 'vitest';
import type { RunningEntry, TodayRow } from '../src/data/types';
import { derive } from '../src/main/derive';
import { readEarlier, readTodayTotal } from '../src/main/durations';

const at = (y: number, m: number, d: number, h: number, min: number) => new Date(y, m - 1, d, h, min).getTime();

const entry = (startedAt: number, over: Partial<RunningEntry> = {}): RunningEntry => ({
  id: 'e',
  projectId: 'A',
  taskId: null,
  projectName: 'A',
  taskName: null,
  clientName: null,
  notes: null,
  startedAt: new Date(startedAt).toISOString(),
  ...over,
});

const row = (projectId: string, seconds: number, taskId: string | null = null): TodayRow => ({
  projectId,
  taskId,
  projectName: projectId,
  taskName: taskId,
  clientName: null,
  seconds,
  lastEntryId: `${projectId}-last`,
  lastEntrySeconds: seconds,
});

const base = { weekSeconds: 7_200, recents: [], budgets: undefined, weekStart: '2026-12-14' };

describe('Main screen figures', () => {
  it('counts the running timer into the card, today and the week', () => {
    const d = derive({
      ...base,
      running: entry(at(2026, 12, 15, 9, 0)),
      todayRows: [row('A', 3_600), row('B', 600)],
      nowMs: at(2026, 12, 15, 9, 30),
      today: '2026-12-15',
    });
    expect(d.elapsed).toBe(1_800);
    expect(d.baseSeconds).toBe(3_600);
    expect(d.baseSeconds + d.elapsed).toBe(5_400);
    expect(d.todayTotal).toBe(6_000);
    expect(d.weekTotal).toBe(9_000);
  });

  it.each([
    // started yesterday 23:30, now 00:10: today leaves the 40 minutes out; the week has them when yesterday is in it
    ['2026-12-14', 7_200 + 2_400],
    ['2026-12-16', 7_200],
  ])('a timer across midnight with the week starting %s', (weekStart, week) => {
    const d = derive({
      ...base,
      weekStart,
      running: entry(at(2026, 12, 15, 23, 30)),
      todayRows: [row('A', 600)],
      nowMs: at(2026, 12, 16, 0, 10),
      today: '2026-12-16',
    });
    expect(d.elapsed).toBe(2_400);
    expect(d.todayTotal).toBe(600);
    expect(d.weekTotal).toBe(week);
    expect(d.baseSeconds + d.elapsed).toBe(3_000);
  });

  it('adds the elapsed time to the running project budget only, and never counts below zero', () => {
    const budgets = new Map([
      ['A', { budgetSeconds: 36_000, usedSeconds: 1_000 }],
      ['B', { budgetSeconds: 100, usedSeconds: 10 }],
    ]);
    const d = derive({
      ...base,
      budgets,
      running: entry(at(2026, 12, 15, 9, 0)),
      todayRows: [],
      nowMs: at(2026, 12, 15, 9, 1),
      today: '2026-12-15',
    });
    expect(d.budgetFor('A')?.usedSeconds).toBe(1_060);
    expect(d.budgetFor('B')?.usedSeconds).toBe(10);
    expect(d.budgetFor('C')).toBeNull();
    const early = derive({ ...base, running: entry(at(2026, 12, 15, 9, 5)), todayRows: [], nowMs: at(2026, 12, 15, 9, 0), today: '2026-12-15' });
    expect(early.elapsed).toBe(0);
  });

  it('resumes the newest timed recent target with its seconds today', () => {
    const d = derive({
      ...base,
      running: null,
      recents: [
        { projectId: 'M', taskId: null, projectName: 'Manual', taskName: null, clientName: null, timed: false },
        { projectId: 'W', taskId: 'D', projectName: 'Web', taskName: 'Design', clientName: null, timed: true },
      ],
      todayRows: [row('W', 900, 'D')],
      nowMs: at(2026, 12, 15, 9, 0),
      today: '2026-12-15',
    });
    expect([d.resumeLabel, d.resumeSeconds, d.elapsed, d.baseSeconds]).toEqual(['Web · Design', 900, 0, 0]);
  });
});

describe('the two dialogs', () => {
  it.each([
    ['13:00', { ok: false, error: 'errStartTooLong' }],
    ['12:00', { ok: true, seconds: 43_200 }],
    ['abc', { ok: false, error: 'errStartFormats' }],
    ['  ', { ok: true, seconds: 0 }],
    ['45m', { ok: true, seconds: 2_700 }],
  ])('started earlier %j', (text, result) => {
    expect(readEarlier(text)).toEqual(result);
  });

  it('corrects today through the last entry, at most down to nothing', () => {
    const r = { ...row('A', 3_600), lastEntrySeconds: 1_200 };
    expect(readTodayTotal('0:30', r)).toEqual({ ok: false, error: 'errEditTooMuch', lastEntrySeconds: 1_200 });
    expect(readTodayTotal('1:30', r)).toEqual({ ok: true, durationSeconds: 3_000 });
    expect(readTodayTotal('0:40', r)).toEqual({ ok: true, durationSeconds: 0 });
    expect(readTodayTotal('soon', r)).toEqual({ ok: false, error: 'errEditFormats' });
  });
});
