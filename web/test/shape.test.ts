import { describe, expect, it } from 'vitest';
import { readRunningEntry } from '../src/data/queries';
import {
  chooseMembership,
  shapeBudgets,
  shapeProjects,
  shapeRecents,
  shapeRunning,
  shapeToday,
  type RecentRow,
  type TodayEntryRow,
} from '../src/data/shape';
import type { RunningEntry } from '../src/data/types';
import { currentWeekStart } from '../src/data/weekStart';
import { createBackendClient } from '../src/data/backend';

const projA = { name: 'A', archived_at: null, clients: { name: 'Acme' } };
const today = (id: string, project_id: string, task_id: string | null, minutes: number | null, projects: TodayEntryRow['projects'] = projA, tasks: TodayEntryRow['tasks'] = null): TodayEntryRow => ({
  id,
  created_at: id,
  project_id,
  task_id,
  duration_seconds: minutes === null ? null : minutes * 60,
  projects,
  tasks,
});

describe('today rows', () => {
  it('groups by project and task, sums, keeps the last entry, largest first', () => {
    const rows = shapeToday([
      today('1', 'A', null, 20),
      today('2', 'A', 'T', 30, projA, { name: 'Design' }),
      today('3', 'A', null, 40),
    ]);
    expect(rows).toEqual([
      { projectId: 'A', taskId: null, projectName: 'A', taskName: null, clientName: 'Acme', seconds: 3600, lastEntryId: '3', lastEntrySeconds: 2400 },
      { projectId: 'A', taskId: 'T', projectName: 'A', taskName: 'Design', clientName: 'Acme', seconds: 1800, lastEntryId: '2', lastEntrySeconds: 1800 },
    ]);
  });

  it('skips archived projects, keeps a missing project as "…", counts null as 0, equal groups in first order', () => {
    const rows = shapeToday([
      today('1', 'X', null, 10, { name: 'Old', archived_at: '2026-01-01', clients: null }),
      today('2', 'M', null, 10, null),
      today('3', 'B', null, 10, { name: 'B', clients: null }),
      today('4', 'C', null, null, { name: 'C', clients: null }),
    ]);
    expect(rows.map((r) => [r.projectName, r.seconds])).toEqual([
      ['…', 600],
      ['B', 600],
      ['C', 0],
    ]);
  });
});

describe('recent targets', () => {
  const recent = (project_id: string, task_id: string | null, started_at: string | null = 'S', projects: RecentRow['projects'] = { name: project_id, clients: null }): RecentRow => ({
    project_id,
    task_id,
    started_at,
    projects,
    tasks: task_id === null ? null : { name: task_id },
  });

  it('takes the first of each target, newest first, at most 8', () => {
    const rows = [recent('A', null), recent('A', null), recent('B', null, null)];
    for (let i = 0; i < 20; i++) rows.push(recent('P', `t${i}`));
    const targets = shapeRecents(rows);
    expect(targets).toHaveLength(8);
    expect(targets.slice(0, 3).map((t) => [t.projectId, t.taskId, t.timed])).toEqual([
      ['A', null, true],
      ['B', null, false],
      ['P', 't0', true],
    ]);
  });

  it('skips rows of missing or archived projects', () => {
    const targets = shapeRecents([
      recent('gone', null, 'S', null),
      recent('old', null, 'S', { name: 'old', archived_at: '2026-01-01', clients: null }),
      recent('A', null),
    ]);
    expect(targets.map((t) => t.projectId)).toEqual(['A']);
  });
});

describe('other shapes', () => {
  it('reads budgets given as numbers or numeric text', () => {
    const map = shapeBudgets([
      { project_id: 'a', budget_hours: '7.5', tracked_seconds: '100' },
      { project_id: 'b', budget_hours: 40, tracked_seconds: 0 },
    ]);
    expect(map.get('a')).toEqual({ budgetSeconds: 27_000, usedSeconds: 100 });
    expect(map.get('b')).toEqual({ budgetSeconds: 144_000, usedSeconds: 0 });
  });

  it('sorts a project’s tasks by name and drops missing ones', () => {
    const [p] = shapeProjects([
      { id: 'p', name: 'P', clients: null, project_tasks: [{ tasks: { id: '2', name: 'b' } }, { tasks: null }, { tasks: { id: '1', name: 'a' } }] },
    ]);
    expect(p).toEqual({ id: 'p', name: 'P', clientName: null, tasks: [{ id: '1', name: 'a' }, { id: '2', name: 'b' }] });
  });

  it('names a running entry without project "Unknown project"; no start, no entry', () => {
    const row = { id: 'e', project_id: 'p', task_id: null, notes: null, started_at: 'S', projects: null, tasks: null };
    expect(shapeRunning(row)?.projectName).toBe('Unknown project');
    expect(shapeRunning({ ...row, started_at: null })).toBeNull();
    expect(shapeRunning(null)).toBeNull();
  });

  it('starts the week on the organisation’s day, Monday without one', () => {
    expect(currentWeekStart('2026-12-20', 0)).toBe('2026-12-20');
    expect(currentWeekStart('2026-12-19', 0)).toBe('2026-12-13');
    expect(currentWeekStart('2026-12-20', null)).toBe('2026-12-14');
  });
});

describe('membership choice', () => {
  it.each([
    [
      'the profile names a suspended one: the other',
      [{ org_id: 'old', suspended_at: '2026-01-01' }, { org_id: 'new', suspended_at: null }],
      'old',
      'new',
    ],
    ['the profile names neither: the oldest', [{ org_id: 'a', suspended_at: null }, { org_id: 'b', suspended_at: null }], 'zzz', 'a'],
    ['the profile names the newer one', [{ org_id: 'a', suspended_at: null }, { org_id: 'b', suspended_at: null }], 'b', 'b'],
    ['only a suspended one: none', [{ org_id: 'a', suspended_at: '2026-01-01' }], 'a', null],
  ])('%s', (_name, memberships, active, chosen) => {
    expect(chooseMembership(memberships, active)?.org_id ?? null).toBe(chosen);
  });
});

describe('running-entry fallback', () => {
  const cached: RunningEntry = {
    id: 'E', projectId: 'p', taskId: null, projectName: 'P', taskName: null, clientName: null, notes: null, startedAt: 'S',
  };

  it('answers the cache when the backend cannot be reached', async () => {
    // A port nothing listens on; the client's own retries are off, so this fails at once.
    const client = createBackendClient('http://127.0.0.1:9', 'key', { persistSession: false, storageKey: 'zorvanto-test-unreachable' });
    const writes: unknown[] = [];
    const entry = await readRunningEntry(client, 'u', { write: (e) => writes.push(e), cached: () => cached });
    expect(entry).toEqual(cached);
    expect(writes).toEqual([]);
  });
});
