import { describe, expect, it } from 'vitest';
import type { ProjectOption, RecentTarget, TodayRow } from '../src/data/types';
import { budgetFill, buildRows } from '../src/picker/rows';

const project = (id: string, name: string, clientName: string | null, tasks: string[] = []): ProjectOption => ({
  id,
  name,
  clientName,
  tasks: tasks.map((t) => ({ id: `${id}-${t}`, name: t })),
});

const recent = (projectId: string, timed = true): RecentTarget => ({
  projectId,
  taskId: null,
  projectName: projectId.toUpperCase(),
  taskName: null,
  clientName: null,
  timed,
});

const todayRow: TodayRow = {
  projectId: 'b',
  taskId: null,
  projectName: 'b',
  taskName: null,
  clientName: 'Zeta',
  seconds: 5400,
  lastEntryId: 'e1',
  lastEntrySeconds: 1800,
};

const projects = [project('b', 'b', 'Zeta', ['Design']), project('a', 'a', null), project('c', 'c', 'Alfa')];

describe('picker sections', () => {
  it('with rows for today shows no Recent and keeps All projects closed', () => {
    const s = buildRows(projects, [recent('a')], [todayRow], '', null);
    expect(s.rows.map((r) => r.section)).toEqual(['today']);
    expect([s.showRecent, s.allOpen, s.showAll]).toEqual([false, false, true]);
  });

  it('shows at most five timed recent targets, skipping hand-made ones', () => {
    const recents = ['r1', 'r2', 'r3', 'r4', 'r5', 'r6', 'r7'].map((id, i) => recent(id, i !== 1));
    const s = buildRows(projects, recents, [], '', null);
    expect(s.rows.map((r) => r.target.projectId)).toEqual(['r1', 'r3', 'r4', 'r5', 'r6']);
    expect(s.allOpen).toBe(false);
  });

  it('opens All projects by default only when nothing else shows, and sorts by client with groups', () => {
    const s = buildRows(projects, [recent('x', false)], [], '', null);
    expect(s.allOpen).toBe(true);
    expect(s.rows.map((r) => [r.label, r.group])).toEqual([
      ['c', 'Alfa'],
      ['b', 'Zeta'],
      ['b · Design', 'Zeta'],
      ['a', null],
    ]);
  });

  it('has no groups when no project has a client', () => {
    const s = buildRows([project('a', 'a', null), project('b', 'b', null)], [], [], '', null);
    expect(s.rows.every((r) => r.group === undefined)).toBe(true);
  });

  it('searches every project and task, even with the list closed, by client, project or task', () => {
    expect(buildRows(projects, [], [todayRow], 'zeta', false).rows.map((r) => r.label)).toEqual(['b', 'b · Design']);
    expect(buildRows(projects, [], [todayRow], ' DESIGN ', false).rows.map((r) => r.label)).toEqual(['b · Design']);
    expect(buildRows(projects, [], [todayRow], 'nothing', false).rows).toEqual([]);
    // Clearing the search hides the closed list again.
    expect(buildRows(projects, [], [todayRow], '   ', false).rows.map((r) => r.section)).toEqual(['today']);
  });
});

describe('budget fill', () => {
  it.each([
    [36_000, 36_000, 100, 'near'],
    [36_360, 36_000, 100, 'over'],
    [0, 36_000, 2, 'normal'],
    [600, 0, 2, 'normal'],
  ])('used %d of %d fills %d%% as %s', (used, budget, percent, tone) => {
    expect(budgetFill(used, budget)).toEqual({ percent, tone });
  });
});
