// The Main screen's figures, derived from the cached reads on every render.
import type { BudgetUsage, RecentTarget, RunningEntry, TimerTarget, TodayRow } from '../data/types';
import { targetLabel } from '../shell/targetLabel';
import { localDay } from '../texts/formats';

export interface DeriveInput {
  running: RunningEntry | null;
  todayRows: TodayRow[];
  weekSeconds: number;
  recents: RecentTarget[];
  budgets: Map<string, BudgetUsage> | undefined;
  nowMs: number;
  today: string;
  weekStart: string;
}

export interface Derived {
  elapsed: number;
  baseSeconds: number;
  todayTotal: number;
  weekTotal: number;
  lastTarget: RecentTarget | null;
  resumeLabel: string | null;
  resumeSeconds: number;
  budgetFor: (projectId: string) => BudgetUsage | null;
  isRunningTarget: (row: TimerTarget) => boolean;
}

/** The figures at a given instant (milliseconds since the epoch). */
export type FiguresAt = (nowMs: number) => Derived;

const onTarget = (row: TimerTarget, t: TimerTarget) => row.projectId === t.projectId && row.taskId === t.taskId;

/** `rows` less those on `target`; the same list when there is no target. */
export function withoutTarget<T extends TimerTarget>(rows: T[], target: TimerTarget | null): T[] {
  return target === null ? rows : rows.filter((r) => !onTarget(r, target));
}

export function secondsOn(rows: TodayRow[], target: TimerTarget): number {
  return rows.find((r) => onTarget(r, target))?.seconds ?? 0;
}

export function derive(input: DeriveInput): Derived {
  const { running, todayRows, weekSeconds, recents, budgets, nowMs, today, weekStart } = input;
  const elapsed =
    running === null ? 0 : Math.max(0, Math.floor((nowMs - Date.parse(running.startedAt)) / 1000)) || 0;
  const baseSeconds = running === null ? 0 : secondsOn(todayRows, running);
  const runningDay = running === null ? null : localDay(running.startedAt);
  const completedToday = todayRows.reduce((sum, r) => sum + r.seconds, 0);
  const todayTotal = completedToday + (runningDay === today ? elapsed : 0);
  const weekTotal = weekSeconds + (runningDay !== null && runningDay >= weekStart ? elapsed : 0);
  const lastTarget = recents.find((r) => r.timed !== false) ?? null;
  const isRunningTarget = (row: TimerTarget) => running !== null && onTarget(row, running);
  return {
    elapsed,
    baseSeconds,
    todayTotal,
    weekTotal,
    lastTarget,
    resumeLabel: lastTarget === null ? null : targetLabel(lastTarget),
    resumeSeconds: lastTarget === null ? 0 : secondsOn(todayRows, lastTarget),
    isRunningTarget,
    budgetFor(projectId) {
      const usage = budgets?.get(projectId);
      if (usage === undefined) return null;
      return running !== null && running.projectId === projectId
        ? { ...usage, usedSeconds: usage.usedSeconds + elapsed }
        : usage;
    },
  };
}
