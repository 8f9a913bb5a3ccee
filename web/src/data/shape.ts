// Turning the backend's rows into the screens' records. Pure, so each rule can
// be checked on plain rows.
import type { BudgetUsage, ProjectOption, RecentTarget, RunningEntry, TodayRow } from './types';

type Named = { name: string } | null;
/** An embedded to-one relation; tolerate the array form some servers send. */
type Embedded<T> = T | T[] | null | undefined;

export function one<T>(value: Embedded<T>): T | null {
  if (Array.isArray(value)) return value[0] ?? null;
  return value ?? null;
}

export interface ProjectRow {
  id: string;
  name: string;
  code?: string | null;
  clients: Embedded<Named>;
  project_tasks: Array<{ tasks: Embedded<{ id: string; name: string }> }> | null;
}

interface EntryProject {
  name: string;
  archived_at?: string | null;
  clients: Embedded<Named>;
}

export interface RunningRow {
  id: string;
  project_id: string;
  task_id: string | null;
  notes: string | null;
  started_at: string | null;
  projects: Embedded<EntryProject>;
  tasks: Embedded<Named>;
}

export interface TodayEntryRow {
  id: string;
  created_at: string;
  project_id: string;
  task_id: string | null;
  duration_seconds: number | null;
  projects: Embedded<EntryProject>;
  tasks: Embedded<Named>;
}

export interface RecentRow {
  project_id: string;
  task_id: string | null;
  started_at: string | null;
  projects: Embedded<EntryProject>;
  tasks: Embedded<Named>;
}

export interface BudgetRow {
  project_id: string;
  budget_hours: number | string | null;
  tracked_seconds: number | string | null;
}

const byName = (a: { name: string }, b: { name: string }) => a.name.localeCompare(b.name);

export function shapeProjects(rows: ProjectRow[]): ProjectOption[] {
  return rows.map((row) => ({
    id: row.id,
    name: row.name,
    clientName: one(row.clients)?.name ?? null,
    tasks: (row.project_tasks ?? [])
      .map((pt) => one(pt.tasks))
      .filter((t): t is { id: string; name: string } => t !== null)
      .map((t) => ({ id: t.id, name: t.name }))
      .sort(byName),
  }));
}

export function shapeRunning(row: RunningRow | null): RunningEntry | null {
  if (row === null || row.started_at === null || row.started_at === undefined) return null;
  const project = one(row.projects);
  return {
    id: row.id,
    projectId: row.project_id,
    taskId: row.task_id ?? null,
    projectName: project?.name ?? 'Unknown project',
    taskName: one(row.tasks)?.name ?? null,
    clientName: one(project?.clients)?.name ?? null,
    notes: row.notes ?? null,
    startedAt: row.started_at,
  };
}

const groupKey = (projectId: string, taskId: string | null) =>
  JSON.stringify([projectId, taskId ?? null]);

export function shapeToday(rows: TodayEntryRow[]): TodayRow[] {
  const groups = new Map<string, TodayRow>();
  for (const row of rows) {
    const project = one(row.projects);
    if (project?.archived_at) continue;
    const seconds = row.duration_seconds ?? 0;
    const key = groupKey(row.project_id, row.task_id);
    const group = groups.get(key);
    if (group === undefined) {
      groups.set(key, {
        projectId: row.project_id,
        taskId: row.task_id ?? null,
        projectName: project?.name ?? '…',
        taskName: one(row.tasks)?.name ?? null,
        clientName: one(project?.clients)?.name ?? null,
        seconds,
        lastEntryId: row.id,
        lastEntrySeconds: seconds,
      });
    } else {
      group.seconds += seconds;
      group.lastEntryId = row.id;
      group.lastEntrySeconds = seconds;
    }
  }
  // Array sort is stable: equal groups keep the order of their first entry.
  return [...groups.values()].sort((a, b) => b.seconds - a.seconds);
}

export const MAX_RECENTS = 8;

export function shapeRecents(rows: RecentRow[]): RecentTarget[] {
  const seen = new Set<string>();
  const targets: RecentTarget[] = [];
  for (const row of rows) {
    if (targets.length >= MAX_RECENTS) break;
    const project = one(row.projects);
    if (project === null || project.archived_at) continue;
    const key = groupKey(row.project_id, row.task_id);
    if (seen.has(key)) continue;
    seen.add(key);
    targets.push({
      projectId: row.project_id,
      taskId: row.task_id ?? null,
      projectName: project.name,
      taskName: one(row.tasks)?.name ?? null,
      clientName: one(project.clients)?.name ?? null,
      timed: row.started_at !== null && row.started_at !== undefined,
    });
  }
  return targets;
}

export function sumSeconds(rows: Array<{ duration_seconds: number | null }>): number {
  return rows.reduce((sum, row) => sum + (row.duration_seconds ?? 0), 0);
}

export function shapeBudgets(rows: BudgetRow[]): Map<string, BudgetUsage> {
  const map = new Map<string, BudgetUsage>();
  for (const row of rows) {
    map.set(row.project_id, {
      budgetSeconds: Math.round(Number(row.budget_hours) * 3600),
      usedSeconds: Number(row.tracked_seconds),
    });
  }
  return map;
}

export interface MembershipRow {
  org_id: string;
  role?: string;
  suspended_at: string | null;
}

/** The membership to use: the profile's active one if still usable, else the oldest. */
export function chooseMembership(
  memberships: MembershipRow[],
  activeOrgId: string | null,
): MembershipRow | null {
  const usable = memberships.filter((m) => !m.suspended_at);
  return usable.find((m) => m.org_id === activeOrgId) ?? usable[0] ?? null;
}
