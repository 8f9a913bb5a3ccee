// The picker's one flat list of rows, which the highlight and the keys work on.
import type { ProjectOption, RecentTarget, TimerTarget, TodayRow } from '../data/types';
import { targetLabel } from '../shell/targetLabel';

export type Section = 'today' | 'recent' | 'all';

export interface PickerRow {
  key: string;
  section: Section;
  target: TimerTarget;
  label: string;
  sub: string | null;
  seconds?: number;
  todayRef?: TodayRow;
  /** Project-list rows when some project has a client: its client, or null for none. */
  group?: string | null;
}

export const RECENT_ROWS = 5;

const collator = new Intl.Collator(undefined);

/** Projects with a client first, by client then name; the rest after them, by name. */
export function compareProjects(a: ProjectOption, b: ProjectOption): number {
  if (a.clientName !== null && b.clientName === null) return -1;
  if (a.clientName === null && b.clientName !== null) return 1;
  if (a.clientName !== null && b.clientName !== null) {
    const byClient = collator.compare(a.clientName, b.clientName);
    if (byClient !== 0) return byClient;
  }
  return collator.compare(a.name, b.name);
}

const targetKey = (t: TimerTarget) => `${t.projectId}/${t.taskId ?? ''}`;

function projectRows(projects: ProjectOption[], search: string | null): PickerRow[] {
  const grouped = projects.some((p) => p.clientName !== null);
  const rows: PickerRow[] = [];
  for (const p of [...projects].sort(compareProjects)) {
    const prefix = p.clientName !== null ? `${p.clientName} — ${p.name}` : p.name;
    const candidates: Array<{ taskId: string | null; label: string }> = [
      { taskId: null, label: p.name },
      ...p.tasks.map((t) => ({ taskId: t.id, label: `${p.name} · ${t.name}` })),
    ];
    for (const c of candidates) {
      if (search !== null && !`${prefix} ${c.label}`.toLowerCase().includes(search)) continue;
      const row: PickerRow = {
        key: `all:${p.id}/${c.taskId ?? ''}`,
        section: 'all',
        target: { projectId: p.id, taskId: c.taskId },
        label: c.label,
        sub: null,
      };
      if (grouped) row.group = p.clientName;
      rows.push(row);
    }
  }
  return rows;
}

export interface PickerSections {
  rows: PickerRow[];
  showToday: boolean;
  showRecent: boolean;
  /** Whether the All projects heading shows at all. */
  showAll: boolean;
  allOpen: boolean;
  searching: boolean;
}

/** `openChoice` is the user's explicit open/close of the full list, or null for the default. */
export function buildRows(
  projects: ProjectOption[],
  recents: RecentTarget[],
  today: TodayRow[],
  searchText: string,
  openChoice: boolean | null,
): PickerSections {
  const search = searchText.trim().toLowerCase();
  if (search !== '') {
    return {
      rows: projectRows(projects, search),
      showToday: false,
      showRecent: false,
      showAll: true,
      allOpen: true,
      searching: true,
    };
  }
  const todayRows: PickerRow[] = today.map((r) => ({
    key: `today:${targetKey(r)}`,
    section: 'today',
    target: { projectId: r.projectId, taskId: r.taskId },
    label: targetLabel(r),
    sub: r.clientName,
    seconds: r.seconds,
    todayRef: r,
  }));
  const recentRows: PickerRow[] =
    today.length > 0
      ? []
      : recents
          .filter((r) => r.timed !== false)
          .slice(0, RECENT_ROWS)
          .map((r) => ({
            key: `recent:${targetKey(r)}`,
            section: 'recent',
            target: { projectId: r.projectId, taskId: r.taskId },
            label: targetLabel(r),
            sub: r.clientName,
          }));
  const allOpen = openChoice ?? (todayRows.length === 0 && recentRows.length === 0);
  return {
    rows: [...todayRows, ...recentRows, ...(allOpen ? projectRows(projects, null) : [])],
    showToday: todayRows.length > 0,
    showRecent: recentRows.length > 0,
    showAll: projects.length > 0,
    allOpen,
    searching: false,
  };
}

export type BudgetTone = 'over' | 'near' | 'normal';

export function budgetFill(used: number, budget: number): { percent: number; tone: BudgetTone } {
  const ratio = budget > 0 ? used / budget : 0;
  return {
    percent: Math.min(100, Math.max(2, ratio * 100)),
    tone: ratio > 1 ? 'over' : ratio >= 0.85 ? 'near' : 'normal',
  };
}
