import { describe, expect, it, vi } from 'vitest';
import {
  amendOp,
  createWriteQueue,
  FAILED_KEY,
  isServerRejection,
  mergeAmend,
  OWNER_KEY,
  QUEUE_KEY,
  RUNNING_CACHE_KEY,
  startOp,
  stopOp,
  type KeyValueStorage,
  type QueueOp,
} from '../src/data/queue';
import { backendCallFor } from '../src/data/sendOp';
import type { RunningEntry } from '../src/data/types';

function memoryStorage(): KeyValueStorage & { map: Map<string, string> } {
  const map = new Map<string, string>();
  return {
    map,
    getItem: (k) => map.get(k) ?? null,
    setItem: (k, v) => void map.set(k, v),
    removeItem: (k) => void map.delete(k),
  };
}

const transportError = { message: 'TypeError: fetch failed', details: '', hint: '', code: '' };

/** A queue over memory whose sender answers from a script, one answer per send. */
function setup(answer: (op: QueueOp, n: number) => unknown = () => undefined) {
  const storage = memoryStorage();
  const sent: QueueOp[] = [];
  let language: 'en' | 'es' = 'en';
  const queue = createWriteQueue({
    storage: () => storage,
    send: async (op) => {
      sent.push(op);
      const result = await answer(op, sent.length);
      if (result !== undefined) throw result;
    },
    now: () => new Date('2026-12-14T10:00:00.000Z'),
    rejectedText: () => (language === 'es' ? 'el servidor rechazó este cambio' : 'the server rejected this change'),
  });
  return { queue, storage, sent, setLanguage: (l: 'en' | 'es') => (language = l) };
}

const start = (id: string): QueueOp =>
  startOp({
    entryId: id,
    projectId: 'p1',
    taskId: null,
    notes: null,
    startedAt: '2026-12-14T09:00:00.000Z',
    entryDate: '2026-12-14',
  });
const stop = (id: string) => stopOp(id, '2026-12-14T11:00:00.000Z');

describe('isServerRejection', () => {
  it.each([
    [{ code: '23505', message: 'duplicate' }, true],
    [{ code: 'P0001' }, true],
    [{ code: 42 }, true],
    [{ code: '' , message: 'fetch failed' }, false],
    [{ code: null }, false],
    [{ message: 'no code' }, false],
    [new TypeError('fetch failed'), false],
    ['text', false],
    [null, false],
  ])('%j → %j', (error, rejected) => {
    expect(isServerRejection(error)).toBe(rejected);
  });
});

describe('mergeAmend', () => {
  it('keeps older fields the new amend lacks and moves the merged record to the end', () => {
    const queue = [amendOp('E', { notes: 'N' }), stop('F')];
    const merged = mergeAmend(queue, amendOp('E', { startedAt: '2026-12-14T08:00:00.000Z', entryDate: '2026-12-14' }));
    expect(merged).toEqual([stop('F'), amendOp('E', { startedAt: '2026-12-14T08:00:00.000Z', entryDate: '2026-12-14', notes: 'N' })]);
    // Key order is part of the record: removal compares JSON texts.
    expect(JSON.stringify(merged[1])).toBe(
      '{"kind":"amend","entryId":"E","startedAt":"2026-12-14T08:00:00.000Z","entryDate":"2026-12-14","notes":"N"}',
    );
  });

  it('a null note over a queued note wins and is sent as a clear', () => {
    const merged = mergeAmend([amendOp('E', { notes: 'N' })], amendOp('E', { notes: null }));
    expect(merged).toEqual([{ kind: 'amend', entryId: 'E', notes: null }]);
    expect(backendCallFor(merged[0] as QueueOp)).toEqual({
      fn: 'amend_timer',
      args: { p_entry_id: 'E', p_clear_notes: true },
    });
  });

  it('leaves amends of other entries alone', () => {
    const queue = [amendOp('X', { notes: 'x' })];
    expect(mergeAmend(queue, amendOp('E', { notes: 'e' }))).toEqual([amendOp('X', { notes: 'x' }), amendOp('E', { notes: 'e' })]);
  });
});

describe('backend calls', () => {
  it.each([
    [
      start('E'),
      'start_timer',
      '{"p_entry_id":"E","p_project_id":"p1","p_started_at":"2026-12-14T09:00:00.000Z","p_entry_date":"2026-12-14","p_source":"desktop"}',
    ],
    [
      startOp({ entryId: 'E', projectId: 'p1', taskId: 't1', notes: 'hi', startedAt: 'S', entryDate: 'D' }),
      'start_timer',
      '{"p_entry_id":"E","p_project_id":"p1","p_started_at":"S","p_entry_date":"D","p_task_id":"t1","p_notes":"hi","p_source":"desktop"}',
    ],
    [
      startOp({ entryId: 'E', projectId: 'p1', taskId: null, notes: '', startedAt: 'S', entryDate: 'D' }),
      'start_timer',
      '{"p_entry_id":"E","p_project_id":"p1","p_started_at":"S","p_entry_date":"D","p_source":"desktop"}',
    ],
    [stop('E'), 'stop_timer', '{"p_entry_id":"E","p_stopped_at":"2026-12-14T11:00:00.000Z"}'],
    [amendOp('E', { startedAt: 'S', entryDate: 'D' }), 'amend_timer', '{"p_entry_id":"E","p_started_at":"S","p_entry_date":"D"}'],
    [amendOp('E', { notes: 'n' }), 'amend_timer', '{"p_entry_id":"E","p_notes":"n"}'],
    [amendOp('E', { notes: '' }), 'amend_timer', '{"p_entry_id":"E","p_clear_notes":true}'],
    [{ kind: 'note', entryId: 'E', notes: 'n' } as unknown as QueueOp, 'adjust_entry', '{"p_entry_id":"E","p_notes":"n"}'],
  ])('%j → %s', (op, fn, args) => {
    const call = backendCallFor(op);
    expect(call.fn).toBe(fn);
    expect(JSON.stringify(call.args)).toBe(args);
  });
});

describe('drain', () => {
  it('stops at a transport failure and keeps the order', async () => {
    const { queue, sent } = setup(() => transportError);
    queue.writeQueue([start('A'), stop('A'), start('B')]);
    await expect(queue.flushQueue()).resolves.toEqual({ flushed: 0, remaining: 3 });
    expect(sent).toEqual([start('A')]);
    expect(queue.readQueue()).toEqual([start('A'), stop('A'), start('B')]);
    expect(queue.readFailed()).toEqual([]);
  });

  it('moves a rejection in the middle to the failed list and goes on', async () => {
    const { queue } = setup((_op, n) => (n === 2 ? { code: 'P0001', message: 'entry is locked' } : undefined));
    queue.writeQueue([start('A'), stop('A'), start('B')]);
    await expect(queue.flushQueue()).resolves.toEqual({ flushed: 2, remaining: 0 });
    expect(queue.readFailed()).toEqual([{ op: stop('A'), error: 'entry is locked', at: '2026-12-14T10:00:00.000Z' }]);
    expect(queue.unsyncedCount()).toBe(1);
  });

  it.each([
    ['en', 'the server rejected this change'],
    ['es', 'el servidor rechazó este cambio'],
  ] as const)('a rejection without a message stores the %s text', async (lang, text) => {
    const { queue, setLanguage } = setup(() => ({ code: '42501', message: '' }));
    setLanguage(lang);
    queue.writeQueue([stop('A')]);
    await queue.flushQueue();
    expect(queue.readFailed().map((f) => f.error)).toEqual([text]);
  });

  it('runs back-to-back flushes one after the other, never sending a record twice', async () => {
    let release: () => void = () => {};
    const gate = new Promise<void>((r) => (release = r));
    const { queue, sent } = setup((_op, n) => (n === 1 ? gate.then(() => undefined) : undefined));
    queue.writeQueue([start('A'), stop('A')]);
    const first = queue.flushQueue();
    const second = queue.flushQueue();
    release();
    await expect(first).resolves.toEqual({ flushed: 2, remaining: 0 });
    await expect(second).resolves.toEqual({ flushed: 0, remaining: 0 });
    expect(sent).toEqual([start('A'), stop('A')]);
  });

  it('sends a record queued during a drain in the same drain', async () => {
    const h = setup((op) => {
      if (op.kind === 'start') h.queue.writeQueue([...h.queue.readQueue(), stop('A')]);
      return undefined;
    });
    await expect(h.queue.enqueueOp(start('A'))).resolves.toBe(0);
    expect(h.sent).toEqual([start('A'), stop('A')]);
  });

  it('sends the merged amend after a merge replaced the record in flight', async () => {
    const later = amendOp('E', { startedAt: '2026-12-14T08:00:00.000Z', entryDate: '2026-12-14' });
    const h = setup((_op, n) => {
      if (n === 1) h.queue.queueAmend(later);
      return undefined;
    });
    h.queue.writeQueue([amendOp('E', { notes: 'N' })]);
    await expect(h.queue.flushQueue()).resolves.toEqual({ flushed: 2, remaining: 0 });
    expect(h.sent).toEqual([
      amendOp('E', { notes: 'N' }),
      amendOp('E', { startedAt: '2026-12-14T08:00:00.000Z', entryDate: '2026-12-14', notes: 'N' }),
    ]);
  });

  it('keeps the chain going after a drain that failed', async () => {
    const h = setup();
    let broken = true;
    const storage = h.storage;
    const setItem = storage.setItem;
    storage.setItem = (k, v) => {
      if (broken && k === QUEUE_KEY) throw new Error('quota');
      setItem(k, v);
    };
    setItem(QUEUE_KEY, JSON.stringify([stop('A')]));
    await expect(h.queue.flushQueue()).rejects.toThrow('quota');
    broken = false;
    await expect(h.queue.flushQueue()).resolves.toEqual({ flushed: 1, remaining: 0 });
  });
});

describe('stored queue bookkeeping', () => {
  it('drains a long queue without parsing it again or rewriting it per record', async () => {
    const h = setup();
    const ops = Array.from({ length: 400 }, (_, i) => (i % 2 === 0 ? start(`E${i}`) : stop(`E${i - 1}`)));
    h.queue.writeQueue(ops);
    const size = h.storage.getItem(QUEUE_KEY)!.length;
    let written = 0;
    const setItem = h.storage.setItem;
    h.storage.setItem = (k, v) => {
      if (k === QUEUE_KEY) written += v.length;
      setItem(k, v);
    };
    const parse = vi.spyOn(JSON, 'parse');
    await expect(h.queue.flushQueue()).resolves.toEqual({ flushed: 400, remaining: 0 });
    expect(h.sent).toEqual(ops);
    expect(parse).not.toHaveBeenCalled();
    // Rewriting the rest after every record would write about 200 times the list.
    expect(written).toBeLessThan(10 * size);
    expect(h.storage.getItem(QUEUE_KEY)).toBe('[]');
  });

  it('removes exactly the sent record when others were put ahead of it during the send', async () => {
    // As Retry does: the failed record goes back to the head of the queue.
    const h = setup((op, n) => {
      if (n === 1) h.queue.writeQueue([stop('Y'), ...h.queue.readQueue()]);
      return op.entryId === 'Y' ? transportError : undefined;
    });
    h.queue.writeQueue([stop('X'), stop('Z')]);
    await expect(h.queue.flushQueue()).resolves.toEqual({ flushed: 1, remaining: 2 });
    expect(h.sent).toEqual([stop('X'), stop('Y')]);
    expect(h.storage.getItem(QUEUE_KEY)).toBe(JSON.stringify([stop('Y'), stop('Z')]));
  });

  it('stores a refused record leaving the queue at once, also in a long queue', async () => {
    let storedAtNextSend = '';
    const h = setup((_op, n) => {
      if (n === 3) storedAtNextSend = h.storage.getItem(QUEUE_KEY)!;
      return n === 2 ? { code: 'PT409', message: 'in use' } : undefined;
    });
    const ops = Array.from({ length: 20 }, (_, i) => stop(`E${i}`));
    h.queue.writeQueue(ops);
    await h.queue.flushQueue();
    // A reload here must not find the refused record both queued and failed.
    expect(JSON.parse(storedAtNextSend)).toEqual(ops.slice(2));
    expect(h.queue.readFailed().map((f) => f.op)).toEqual([ops[1]]);
  });

  it('follows changes made to storage behind its back during a drain', async () => {
    // Another writer stores the same records in another layout, plus one more.
    const rewritten = setup((_op, n) => {
      if (n === 1) rewritten.storage.setItem(QUEUE_KEY, JSON.stringify([start('A'), stop('A')], null, 2));
      return undefined;
    });
    rewritten.queue.writeQueue([start('A')]);
    await expect(rewritten.queue.flushQueue()).resolves.toEqual({ flushed: 2, remaining: 0 });
    expect(rewritten.sent).toEqual([start('A'), stop('A')]);
    expect(rewritten.storage.getItem(QUEUE_KEY)).toBe('[]');

    // Another user signs in while a send is in flight: nothing of the old queue comes back.
    const cleared = setup((_op, n) => {
      if (n === 1) cleared.queue.claimQueueOwner('V');
      return undefined;
    });
    cleared.queue.claimQueueOwner('U');
    cleared.queue.writeQueue([start('A'), stop('A'), start('B')]);
    await expect(cleared.queue.flushQueue()).resolves.toEqual({ flushed: 1, remaining: 0 });
    expect(cleared.sent).toEqual([start('A')]);
    expect(cleared.storage.getItem(QUEUE_KEY)).toBeNull();
  });
});

describe('failed list', () => {
  it('retry puts the failed records back first, in order, before the flush', async () => {
    const h = setup(() => transportError);
    h.queue.writeFailed([
      { op: stop('X'), error: 'e', at: 'a' },
      { op: stop('Y'), error: 'e', at: 'a' },
    ]);
    h.queue.writeQueue([stop('Z')]);
    await expect(h.queue.retryFailed()).resolves.toEqual({ flushed: 0, remaining: 3 });
    expect(h.queue.readQueue()).toEqual([stop('X'), stop('Y'), stop('Z')]);
    expect(h.queue.readFailed()).toEqual([]);
    expect(h.sent).toEqual([stop('X')]);
  });

  it('discard empties it', () => {
    const h = setup();
    h.queue.writeFailed([{ op: stop('X'), error: 'e', at: 'a' }]);
    h.queue.discardFailed();
    expect(h.queue.readFailed()).toEqual([]);
  });

  it('reads unreadable stored lists as empty', () => {
    const h = setup();
    h.storage.setItem(QUEUE_KEY, '{broken');
    h.storage.setItem(FAILED_KEY, '{"not":"a list"}');
    h.storage.setItem(RUNNING_CACHE_KEY, '[1]');
    expect(h.queue.readQueue()).toEqual([]);
    expect(h.queue.readFailed()).toEqual([]);
    expect(h.queue.readRunningCache()).toBeNull();
  });
});

const entry: RunningEntry = {
  id: 'E',
  projectId: 'p1',
  taskId: null,
  projectName: 'Website',
  taskName: null,
  clientName: null,
  notes: null,
  startedAt: '2026-12-14T09:00:00.000Z',
};

describe('running cache and owner', () => {
  it('hides a cached entry whose stop is still queued', () => {
    const h = setup();
    h.queue.writeRunningCache(entry);
    expect(h.queue.cachedRunningEntry()).toEqual(entry);
    h.queue.writeQueue([stop('other')]);
    expect(h.queue.cachedRunningEntry()).toEqual(entry);
    h.queue.writeQueue([stop('E')]);
    expect(h.queue.cachedRunningEntry()).toBeNull();
    h.queue.writeRunningCache(null);
    expect(h.storage.getItem(RUNNING_CACHE_KEY)).toBe('null');
  });

  it('drops one user’s writes when another signs in, keeps them for the same user', () => {
    const h = setup();
    h.queue.claimQueueOwner('U');
    h.queue.writeQueue([start('A'), stop('A')]);
    h.queue.writeFailed([{ op: stop('X'), error: 'e', at: 'a' }]);
    h.queue.writeRunningCache(entry);

    h.queue.claimQueueOwner('U');
    expect(h.queue.pendingCount()).toBe(2);

    h.queue.claimQueueOwner('V');
    expect(h.queue.readQueue()).toEqual([]);
    expect(h.queue.readFailed()).toEqual([]);
    expect(h.queue.readRunningCache()).toBeNull();
    expect(h.storage.getItem(OWNER_KEY)).toBe('V');
  });

  it('clearLocalQueue removes the four keys', () => {
    const h = setup();
    h.queue.claimQueueOwner('U');
    h.queue.writeQueue([stop('A')]);
    h.queue.writeFailed([]);
    h.queue.writeRunningCache(entry);
    h.storage.setItem('zorvanto.lang', 'es');
    h.queue.clearLocalQueue();
    expect([...h.storage.map.keys()]).toEqual(['zorvanto.lang']);
  });

  it('knows whether an amend is queued for an entry', () => {
    const h = setup();
    h.queue.queueAmend(amendOp('E', { notes: 'n' }));
    expect(h.queue.hasQueuedAmend('E')).toBe(true);
    expect(h.queue.hasQueuedAmend('F')).toBe(false);
  });
});
