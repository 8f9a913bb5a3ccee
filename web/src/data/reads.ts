// Every read the page makes. Each throws the backend's error; the client's own
// retries are off, so only the query cache's single retry applies.
import type { BackendClient } from './backend';
import {
  chooseMembership,
  shapeBudgets,
  shapeProjects,
  shapeRecents,
  shapeRunning,
  shapeToday,
  sumSeconds,
  type BudgetRow,
  type MembershipRow,
  type ProjectRow,
  type RecentRow,
  type RunningRow,
  type TodayEntryRow,
} from './shape';
import type { BudgetUsage, OrgInfo, ProjectOption, RecentTarget, RunningEntry, TodayRow } from './types';

interface Answer {
  data: unknown;
  error: unknown;
}

function rows<T>({ data, error }: Answer): T {
  if (error) throw error;
  return data as T;
}

export async function fetchProjectOptions(client: BackendClient, orgId: string): Promise<ProjectOption[]> {
  const answer = await client
    .from('projects')
    .select('id, name, code, clients(name), project_tasks(tasks(id, name))')
    .eq('org_id', orgId)
    .is('archived_at', null)
    .order('name')
    .retry(false);
  return shapeProjects(rows<ProjectRow[] | null>(answer) ?? []);
}

export async function fetchRunningEntry(client: BackendClient, userId: string): Promise<RunningEntry | null> {
  const answer = await client
    .from('time_entries')
    .select('id, project_id, task_id, notes, started_at, projects(name, clients(name)), tasks(name)')
    .eq('user_id', userId)
    .is('ended_at', null)
    .not('started_at', 'is', null)
    .limit(1)
    .maybeSingle()
    .retry(false);
  return shapeRunning(rows<RunningRow | null>(answer));
}

export async function fetchTodayRows(
  client: BackendClient,
  userId: string,
  orgId: string,
  day: string,
): Promise<TodayRow[]> {
  const answer = await client
    .from('time_entries')
    .select(
      'id, created_at, project_id, task_id, duration_seconds, projects(name, archived_at, clients(name)), tasks(name)',
    )
    .eq('user_id', userId)
    .eq('org_id', orgId)
    .eq('entry_date', day)
    .not('duration_seconds', 'is', null)
    .order('created_at')
    .retry(false);
  return shapeToday(rows<TodayEntryRow[] | null>(answer) ?? []);
}

export async function fetchRecentTargets(
  client: BackendClient,
  userId: string,
  orgId: string,
): Promise<RecentTarget[]> {
  const answer = await client
    .from('time_entries')
    .select('project_id, task_id, started_at, projects(name, archived_at, clients(name)), tasks(name)')
    .eq('user_id', userId)
    .eq('org_id', orgId)
    .order('created_at', { ascending: false })
    .limit(50)
    .retry(false);
  return shapeRecents(rows<RecentRow[] | null>(answer) ?? []);
}

export async function fetchTrackedSeconds(
  client: BackendClient,
  userId: string,
  orgId: string,
  fromDay: string,
  toDay: string,
): Promise<number> {
  const answer = await client
    .from('time_entries')
    .select('duration_seconds')
    .eq('user_id', userId)
    .eq('org_id', orgId)
    .gte('entry_date', fromDay)
    .lte('entry_date', toDay)
    .not('duration_seconds', 'is', null)
    .retry(false);
  return sumSeconds(rows<Array<{ duration_seconds: number | null }> | null>(answer) ?? []);
}

export async function fetchBudgetUsage(client: BackendClient, orgId: string): Promise<Map<string, BudgetUsage>> {
  const answer = await client.rpc('project_budget_usage', { p_org_id: orgId }).retry(false);
  return shapeBudgets(rows<BudgetRow[] | null>(answer) ?? []);
}

/** The organisation the Main screen works in, or null without a usable membership. */
export async function fetchOrgInfo(client: BackendClient, userId: string): Promise<OrgInfo | null> {
  const memberships = rows<MembershipRow[] | null>(
    await client
      .from('org_members')
      .select('org_id, role, suspended_at')
      .eq('user_id', userId)
      .order('created_at')
      .retry(false),
  );
  if (!(memberships ?? []).some((m) => !m.suspended_at)) return null;

  let activeOrgId: string | null = null;
  try {
    const profile = await client
      .from('profiles')
      .select('active_org_id')
      .eq('id', userId)
      .maybeSingle()
      .retry(false);
    if (!profile.error) activeOrgId = (profile.data as { active_org_id: string | null } | null)?.active_org_id ?? null;
  } catch {
    // An unreadable profile only loses the preference; the oldest membership serves.
  }

  const chosen = chooseMembership(memberships ?? [], activeOrgId);
  if (chosen === null) return null;
  const org = rows<{ id: string; name: string; week_start: number | null }>(
    await client
      .from('organizations')
      .select('id, name, plan, week_start')
      .eq('id', chosen.org_id)
      .single()
      .retry(false),
  );
  return { orgId: org.id, orgName: org.name, weekStart: org.week_start ?? 1 };
}
