// The Main screen's reads as query hooks. The organisation and the running entry
// always run; the others wait for the organisation.
import { useQuery } from '@tanstack/react-query';
import { backendClient, type BackendClient } from './backend';
import { queryKeys } from './queryKeys';
import {
  fetchBudgetUsage,
  fetchOrgInfo,
  fetchProjectOptions,
  fetchRecentTargets,
  fetchRunningEntry,
  fetchTodayRows,
  fetchTrackedSeconds,
} from './reads';
import type { RunningEntry } from './types';
import { cachedRunningEntry, writeRunningCache } from './writeQueue';

export function useOrgInfo(userId: string) {
  return useQuery({ queryKey: queryKeys.orgInfo(userId), queryFn: () => fetchOrgInfo(backendClient, userId) });
}

/** Never fails: without the backend the page shows what it last knew, less queued stops. */
export async function readRunningEntry(
  client: BackendClient,
  userId: string,
  cache: { write(entry: RunningEntry | null): void; cached(): RunningEntry | null } = {
    write: writeRunningCache,
    cached: cachedRunningEntry,
  },
): Promise<RunningEntry | null> {
  let entry: RunningEntry | null;
  try {
    entry = await fetchRunningEntry(client, userId);
  } catch {
    return cache.cached();
  }
  cache.write(entry);
  return entry;
}

export function useRunningEntry(userId: string) {
  return useQuery({
    queryKey: queryKeys.running(userId),
    queryFn: () => readRunningEntry(backendClient, userId),
  });
}

export function useProjectOptions(orgId: string | null) {
  return useQuery({
    queryKey: queryKeys.projectOptions(orgId ?? ''),
    queryFn: () => fetchProjectOptions(backendClient, orgId ?? ''),
    enabled: orgId !== null,
  });
}

export function useRecentTargets(userId: string, orgId: string | null) {
  return useQuery({
    queryKey: queryKeys.recents(userId, orgId ?? ''),
    queryFn: () => fetchRecentTargets(backendClient, userId, orgId ?? ''),
    enabled: orgId !== null,
  });
}

export function useTodayRows(userId: string, orgId: string | null, today: string) {
  return useQuery({
    queryKey: queryKeys.today(userId, orgId ?? '', today),
    queryFn: () => fetchTodayRows(backendClient, userId, orgId ?? '', today),
    enabled: orgId !== null,
  });
}

export function useWeekSeconds(userId: string, orgId: string | null, weekStart: string, today: string) {
  return useQuery({
    queryKey: queryKeys.week(userId, orgId ?? '', weekStart, today),
    queryFn: () => fetchTrackedSeconds(backendClient, userId, orgId ?? '', weekStart, today),
    enabled: orgId !== null,
  });
}

export function useBudgetUsage(orgId: string | null) {
  return useQuery({
    queryKey: queryKeys.budgets(orgId ?? ''),
    queryFn: () => fetchBudgetUsage(backendClient, orgId ?? ''),
    enabled: orgId !== null,
  });
}
