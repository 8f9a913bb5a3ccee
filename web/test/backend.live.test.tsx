// Reads and the write queue against the local stand-in backend, through the real client.
import { render, waitFor } from '@testing-library/react';
import { beforeAll, describe, expect, inject, it } from 'vitest';
import { readRunningEntry } from '../src/data/queries';
import { OWNER_KEY } from '../src/data/queue';
import { useSession } from '../src/data/useSession';
import type { RunningEntry } from '../src/data/types';
import { createBackendClient, type BackendClient } from '../src/data/backend';
import { amendOp, createWriteQueue, startOp, stopOp } from '../src/data/queue';
import {
  fetchBudgetUsage,
  fetchOrgInfo,
  fetchProjectOptions,
  fetchRecentTargets,
  fetchRunningEntry,
  fetchTodayRows,
  fetchTrackedSeconds,
} from '../src/data/reads';
import { sendOpWith } from '../src/data/sendOp';
import { localDay } from '../src/texts/formats';
import { memoryStorage } from './memoryStorage';

const backend = inject('backend');

describe.skipIf(backend === null)('against the local backend', () => {
  let client: BackendClient;
  let userId = '';
  let orgId = '';
  // While true the network is gone: every request fails before it leaves the page.
  let down = false;

  beforeAll(async () => {
    const { url, anonKey } = backend!;
    const offlineAware: typeof fetch = (input, init) =>
      down ? Promise.reject(new TypeError('fetch failed')) : fetch(input, init);
    client = createBackendClient(url, anonKey, { persistSession: false, fetch: offlineAware, storageKey: 'zorvanto-test-backend' });
    const { data, error } = await client.auth.signInWithPassword({
      email: 'demo@zorvanto.app',
      password: 'demo-password',
    });
    expect(error).toBeNull();
    userId = data.user!.id;
  });

  it('finds the demo organisation and reads its projects, recents and budgets', async () => {
    const org = await fetchOrgInfo(client, userId);
    expect(org).toMatchObject({ orgName: 'Zorvanto Demo', weekStart: 1 });
    orgId = org!.orgId;

    const projects = await fetchProjectOptions(client, orgId);
    expect(projects.map((p) => p.name)).toEqual(['Internal', 'Mobile app', 'Website redesign']);
    const website = projects[2]!;
    expect(website.clientName).toBe('Acme Studio');
    expect(website.tasks.map((t) => t.name)).toEqual(['Design', 'Development', 'Meetings']);

    // Other files on the same account add entries; the seeded two are always among them.
    const recents = await fetchRecentTargets(client, userId, orgId);
    const labels = recents.map((r) => `${r.projectName} · ${r.taskName}`);
    expect(labels).toEqual(expect.arrayContaining(['Mobile app · Development', 'Website redesign · Design']));
    expect(new Set(recents.map((r) => `${r.projectId}/${r.taskId}`)).size).toBe(recents.length);
    expect(recents.length).toBeLessThanOrEqual(8);

    const budgets = await fetchBudgetUsage(client, orgId);
    expect(budgets.get(website.id)?.budgetSeconds).toBe(40 * 3600);
  });

  it('keeps a start, an amend and a stop while offline and sends them in order once back', async () => {
    const projects = await fetchProjectOptions(client, orgId);
    const website = projects.find((p) => p.name === 'Website redesign')!;
    const design = website.tasks.find((t) => t.name === 'Design')!;
    const queue = createWriteQueue({
      storage: memoryStorage(),
      send: (op) => sendOpWith(client, op),
      now: () => new Date(),
      rejectedText: () => 'the server rejected this change',
    });

    const entryId = crypto.randomUUID();
    const startedAt = new Date(Date.now() - 50 * 60_000);
    const earlier = new Date(startedAt.getTime() - 15 * 60_000);
    const stoppedAt = new Date(startedAt.getTime() + 20 * 60_000);

    down = true;
    const op = startOp({
      entryId,
      projectId: website.id,
      taskId: design.id,
      notes: null,
      startedAt: startedAt.toISOString(),
      entryDate: localDay(startedAt),
    });
    await expect(queue.enqueueOp(op)).resolves.toBe(1);
    await expect(
      queue.queueAmendAndFlush(amendOp(entryId, { startedAt: earlier.toISOString(), entryDate: localDay(earlier) })),
    ).resolves.toBe(2);
    queue.queueAmend(amendOp(entryId, { notes: 'Kick-off call' }));
    await expect(queue.enqueueOp(stopOp(entryId, stoppedAt.toISOString()))).resolves.toBe(3);
    expect(queue.readQueue().map((o) => o.kind)).toEqual(['start', 'amend', 'stop']);
    expect(queue.readFailed()).toEqual([]);

    down = false;
    await expect(queue.flushQueue()).resolves.toEqual({ flushed: 3, remaining: 0 });
    expect(queue.readFailed()).toEqual([]);

    const { data, error } = await client
      .from('time_entries')
      .select('id, started_at, ended_at, notes, duration_seconds')
      .eq('user_id', userId)
      .eq('id', entryId);
    expect(error).toBeNull();
    expect(data).toHaveLength(1);
    const row = data![0]!;
    expect(new Date(row.started_at).getTime()).toBe(earlier.getTime());
    expect(new Date(row.ended_at).getTime()).toBe(stoppedAt.getTime());
    expect(row.notes).toBe('Kick-off call');
    expect(row.duration_seconds).toBe(35 * 60);
    await expect(fetchRunningEntry(client, userId)).resolves.toBeNull();

    const day = localDay(earlier);
    const today = await fetchTodayRows(client, userId, orgId, day);
    const group = today.find((r) => r.projectId === website.id && r.taskId === design.id);
    expect(group).toMatchObject({ projectName: 'Website redesign', taskName: 'Design', clientName: 'Acme Studio' });
    expect(group?.lastEntryId).toBe(entryId);
    expect(await fetchTrackedSeconds(client, userId, orgId, day, day)).toBeGreaterThanOrEqual(35 * 60);
  });

  it('reads the running entry it started and moves a refused write to the failed list', async () => {
    const queue = createWriteQueue({
      storage: memoryStorage(),
      send: (op) => sendOpWith(client, op),
      now: () => new Date(),
      rejectedText: () => 'the server rejected this change',
    });
    const projects = await fetchProjectOptions(client, orgId);
    const internal = projects.find((p) => p.name === 'Internal')!;
    const entryId = crypto.randomUUID();
    const startedAt = new Date(Date.now() - 60_000).toISOString();
    await queue.enqueueOp(startOp({ entryId, projectId: internal.id, taskId: null, notes: null, startedAt, entryDate: localDay(startedAt) }));
    const running = await fetchRunningEntry(client, userId);
    expect(running).toMatchObject({ id: entryId, projectName: 'Internal', taskId: null, clientName: null });
    // Every successful read is kept as the running cache, also a null one.
    const cache: Array<RunningEntry | null> = [];
    const keep = { write: (e: RunningEntry | null) => cache.push(e), cached: () => null };
    await expect(readRunningEntry(client, userId, keep)).resolves.toEqual(running);

    // A stop for an entry that does not exist is refused by the server, not lost in transit.
    await expect(queue.enqueueOp(stopOp(crypto.randomUUID(), new Date().toISOString()))).resolves.toBe(0);
    expect(queue.readFailed()).toHaveLength(1);
    await queue.enqueueOp(stopOp(entryId, new Date().toISOString()));
    await expect(readRunningEntry(client, userId, keep)).resolves.toBeNull();
    expect(cache).toEqual([running, null]);
  });

  it('reports the stored session once read and claims the queue for its user', async () => {
    localStorage.setItem(OWNER_KEY, 'someone-else');
    localStorage.setItem('zorvanto.oplog.v1', JSON.stringify([stopOp('theirs', new Date().toISOString())]));
    const seen: Array<{ loading: boolean; user: string | null }> = [];
    function Probe() {
      const { session, loading } = useSession(client);
      seen.push({ loading, user: session?.user.id ?? null });
      return null;
    }
    render(<Probe />);
    await waitFor(() => expect(seen.at(-1)).toEqual({ loading: false, user: userId }));
    expect(seen[0]).toEqual({ loading: true, user: null });
    // No render ever showed "signed out" on the way to the stored session.
    expect(seen.some((s) => !s.loading && s.user === null)).toBe(false);
    expect(localStorage.getItem(OWNER_KEY)).toBe(userId);
    expect(localStorage.getItem('zorvanto.oplog.v1')).toBeNull();
  });
});
