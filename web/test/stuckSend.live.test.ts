// A send the backend takes but never answers, through a loopback relay in front of
// the local backend: the queue gives up on it at its bound and carries on.
import { createServer, connect, type Server, type Socket } from 'node:net';
import { afterAll, beforeAll, describe, expect, inject, it } from 'vitest';
import { createBackendClient, type BackendClient } from '../src/data/backend';
import { createWriteQueue, startOp, stopOp, type QueueOp } from '../src/data/queue';
import { fetchProjectOptions, fetchOrgInfo } from '../src/data/reads';
import { sendOpWith } from '../src/data/sendOp';
import { localDay } from '../src/texts/formats';
import { memoryStorage } from './memoryStorage';

const backend = inject('backend');
const BOUND_MS = 1_500;

/** Forwards to the backend; the first call of a function after `swallowNext` reaches it but is never answered. */
async function startRelay(target: string) {
  const { hostname, port } = new URL(target);
  const sockets = new Set<Socket>();
  let armed = false;
  let swallowed = 0;
  const server: Server = createServer((client) => {
    const upstream = connect(Number(port), hostname);
    sockets.add(client).add(upstream);
    let stuck = false;
    upstream.pipe(client);
    client.on('data', (chunk: Buffer) => {
      if (armed && chunk.toString('latin1').startsWith('POST /rest/v1/rpc/')) {
        armed = false;
        stuck = true;
        swallowed += 1;
        upstream.unpipe(client);
        upstream.resume(); // the answer is read and dropped
      }
      upstream.write(chunk);
    });
    client.on('error', () => upstream.destroy()).on('close', () => upstream.destroy());
    // A stuck connection stays open after the backend hangs up: only the page can end it.
    const hangUp = () => {
      if (!stuck) client.destroy();
    };
    upstream.on('error', hangUp).on('close', hangUp);
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const address = server.address();
  const relayPort = typeof address === 'object' && address !== null ? address.port : 0;
  return {
    url: `http://127.0.0.1:${relayPort}`,
    swallowed: () => swallowed,
    swallowNext() {
      armed = true;
    },
    close: () =>
      new Promise<void>((resolve) => {
        for (const s of sockets) s.destroy();
        server.close(() => resolve());
      }),
  };
}

describe.skipIf(backend === null)('a send that is never answered', () => {
  let relay: Awaited<ReturnType<typeof startRelay>>;
  let client: BackendClient;
  let userId = '';

  beforeAll(async () => {
    relay = await startRelay(backend!.url);
    client = createBackendClient(relay.url, backend!.anonKey, { persistSession: false, storageKey: 'zorvanto-test-stuck' });
    const { data, error } = await client.auth.signInWithPassword({ email: 'demo@zorvanto.app', password: 'demo-password' });
    expect(error).toBeNull();
    userId = data.user!.id;
  });
  afterAll(async () => relay?.close());

  it('holds the writes behind it only until its bound, then sends them all once, in order', async () => {
    const org = await fetchOrgInfo(client, userId);
    // A target already among the account's recent ones, so the other files' screens look as they expect.
    const website = (await fetchProjectOptions(client, org!.orgId)).find((p) => p.name === 'Website redesign')!;
    const design = website.tasks.find((t) => t.name === 'Design')!;
    const sent: QueueOp[] = [];
    const queue = createWriteQueue({
      storage: memoryStorage(),
      send: (op) => {
        sent.push(op);
        return sendOpWith(client, op, BOUND_MS);
      },
      now: () => new Date(),
      rejectedText: () => 'rejected',
    });
    // Weeks back, so the other files' today and week totals on this account stay as they expect.
    const at = (minutesAgo: number) => new Date(Date.now() - (40 * 24 * 60 + minutesAgo) * 60_000).toISOString();
    const start = (entryId: string, startedAt: string) =>
      startOp({ entryId, projectId: website.id, taskId: design.id, notes: null, startedAt, entryDate: localDay(startedAt) });
    const [first, second] = [crypto.randomUUID(), crypto.randomUUID()];
    const times = [at(30), at(25), at(20), at(10)] as const;
    const ops = [start(first, times[0]), stopOp(first, times[1]), start(second, times[2]), stopOp(second, times[3])];

    relay.swallowNext();
    const stuck = queue.enqueueOp(ops[0]!);
    // Queued while the first send hangs: each flush waits behind the stuck one.
    const behind = ops.slice(1).map((op) => queue.enqueueOp(op));
    await expect(stuck).resolves.toBe(4);
    expect(relay.swallowed()).toBe(1);
    await expect(Promise.all(behind)).resolves.toEqual([0, 0, 0]);

    // The unanswered start reached the backend; sent again, it is recognised by its id.
    expect(sent).toEqual([ops[0], ...ops]);
    expect(queue.readFailed()).toEqual([]);
    const { data, error } = await client
      .from('time_entries')
      .select('id, started_at, ended_at')
      .eq('user_id', userId)
      .in('id', [first, second])
      .order('started_at');
    expect(error).toBeNull();
    expect(data!.map((r) => [r.id, new Date(r.started_at).toISOString(), new Date(r.ended_at).toISOString()])).toEqual([
      [first, times[0], times[1]],
      [second, times[2], times[3]],
    ]);
  }, 30_000);
});
