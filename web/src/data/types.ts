// The shaped records the screens see; ids are the backend's, unchanged.

export interface TaskOption {
  id: string;
  name: string;
}

export interface ProjectOption {
  id: string;
  name: string;
  clientName: string | null;
  tasks: TaskOption[];
}

export interface RunningEntry {
  id: string;
  projectId: string;
  taskId: string | null;
  projectName: string;
  taskName: string | null;
  clientName: string | null;
  notes: string | null;
  startedAt: string;
}

export interface TodayRow {
  projectId: string;
  taskId: string | null;
  projectName: string;
  taskName: string | null;
  clientName: string | null;
  seconds: number;
  lastEntryId: string;
  lastEntrySeconds: number;
}

export interface RecentTarget {
  projectId: string;
  taskId: string | null;
  projectName: string;
  taskName: string | null;
  clientName: string | null;
  timed: boolean;
}

export interface BudgetUsage {
  budgetSeconds: number;
  usedSeconds: number;
}

export interface OrgInfo {
  orgId: string;
  orgName: string;
  weekStart: number;
}

export interface TimerTarget {
  projectId: string;
  taskId: string | null;
}

export function sameTarget(a: TimerTarget, b: TimerTarget): boolean {
  return a.projectId === b.projectId && a.taskId === b.taskId;
}
