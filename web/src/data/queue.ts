// The offline write queue: every timer write is stored first and then sent,
// oldest first, by one serialised flush chain. The stored queue is the only
// truth; a drain looks at it again at each step, so enqueues and merges made
// while a send is in flight are honoured.
import { createStoredList, type KeyValueStorage } from './storedList';
import type { RunningEntry } from './types';

export type { KeyValueStorage } from './storedList';

export const QUEUE_KEY = 'zorvanto.oplog.v1';
export const FAILED_KEY = 'zorvanto.oplog.failed.v1';
export const RUNNING_CACHE_KEY = 'zorvanto.running-cache.v1';
export const OWNER_KEY = 'zorvanto.oplog.owner.v1';

export interface StartOp {
  kind: 'start';
  entryId: string;
  projectId: string;
  taskId: string | null;
  notes: string | null;
  startedAt: string;
  entryDate: string;
}

export interface StopOp {
  kind: 'stop';
  entryId: string;
  stoppedAt: string;
}

export interface AmendOp {
  kind: 'amend';
  entryId: string;
  startedAt?: string;
  entryDate?: string;
  notes?: string | null;
}

export type QueueOp = StartOp | StopOp | AmendOp;

export interface FailedOp {
  op: QueueOp;
  error: string;
  at: string;
}

export interface FlushResult {
  flushed: number;
  remaining: number;
}

// Records are compared by JSON text, so they are always built with the same key order.
export function startOp(fields: Omit<StartOp, 'kind'>): StartOp {
  return {
    kind: 'start',
    entryId: fields.entryId,
    projectId: fields.projectId,
    taskId: fields.taskId,
    notes: fields.notes,
    startedAt: fields.startedAt,
    entryDate: fields.entryDate,
  };
}

export function stopOp(entryId: string, stoppedAt: string): StopOp {
  return { kind: 'stop', entryId, stoppedAt };
}

export function amendOp(
  entryId: string,
  change: { startedAt?: string; entryDate?: string; notes?: string | null },
): AmendOp {
  const op: AmendOp = { kind: 'amend', entryId };
  if (change.startedAt !== undefined) {
    op.startedAt = change.startedAt;
    if (change.entryDate !== undefined) op.entryDate = change.entryDate;
  }
  if ('notes' in change && change.notes !== undefined) op.notes = change.notes;
  return op;
}

/** A refusal by the server, as opposed to a request that never got an answer. */
export function isServerRejection(error: unknown): boolean {
  if (typeof error !== 'object' || error === null || !('code' in error)) return false;
  const code = (error as { code: unknown }).code;
  return code !== undefined && code !== null && code !== '';
}

function errorMessage(error: unknown): string | null {
  const message = (error as { message?: unknown }).message;
  return typeof message === 'string' && message !== '' ? message : null;
}

/** The queue with an amend for its entry merged into one record at the end. */
export function mergeAmend(queue: QueueOp[], amend: AmendOp): QueueOp[] {
  let startedAt = amend.startedAt;
  let entryDate = amend.entryDate;
  let hasNotes = 'notes' in amend;
  let notes = amend.notes;
  const kept: QueueOp[] = [];
  for (const op of queue) {
    if (op.kind !== 'amend' || op.entryId !== amend.entryId) {
      kept.push(op);
      continue;
    }
    if (startedAt === undefined && op.startedAt !== undefined) {
      startedAt = op.startedAt;
      entryDate = op.entryDate;
    }
    if (!hasNotes && 'notes' in op) {
      hasNotes = true;
      notes = op.notes;
    }
  }
  const merged: AmendOp = { kind: 'amend', entryId: amend.entryId };
  if (startedAt !== undefined) {
    merged.startedAt = startedAt;
    if (entryDate !== undefined) merged.entryDate = entryDate;
  }
  if (hasNotes) merged.notes = notes ?? null;
  kept.push(merged);
  return kept;
}

export interface WriteQueueDeps {
  storage: () => KeyValueStorage;
  send: (op: QueueOp) => Promise<void>;
  now: () => Date;
  /** The failure text of a refusal that carries no message, in the current language. */
  rejectedText: () => string;
}

export function createWriteQueue(deps: WriteQueueDeps) {
  function readJson(key: string): unknown {
    try {
      const text = deps.storage().getItem(key);
      return text === null ? null : (JSON.parse(text) as unknown);
    } catch {
      return null;
    }
  }

  // Writes are not caught: a refused write must reach the caller, never read as stored.
  const writeJson = (key: string, value: unknown) => deps.storage().setItem(key, JSON.stringify(value));

  function readList<T>(key: string): T[] {
    const value = readJson(key);
    return Array.isArray(value) ? (value as T[]) : [];
  }

  const queue = createStoredList<QueueOp>(deps.storage, QUEUE_KEY);
  const readQueue = () => queue.read();
  const writeQueue = (list: QueueOp[]) => queue.write(list);
  const readFailed = () => readList<FailedOp>(FAILED_KEY);
  const writeFailed = (failed: FailedOp[]) => writeJson(FAILED_KEY, failed);

  function readRunningCache(): RunningEntry | null {
    const value = readJson(RUNNING_CACHE_KEY);
    return typeof value === 'object' && value !== null && !Array.isArray(value)
      ? (value as RunningEntry)
      : null;
  }

  const writeRunningCache = (entry: RunningEntry | null) => writeJson(RUNNING_CACHE_KEY, entry);

  function cachedRunningEntry(): RunningEntry | null {
    const entry = readRunningCache();
    if (entry === null) return null;
    const stopped = queue.some((op) => op.kind === 'stop' && op.entryId === entry.id);
    return stopped ? null : entry;
  }

  async function drain(): Promise<FlushResult> {
    let flushed = 0;
    try {
      for (;;) {
        const first = queue.first();
        if (first === undefined) break;
        const { item: op, text } = first;
        try {
          await deps.send(op);
        } catch (error) {
          if (!isServerRejection(error)) break;
          const failure: FailedOp = {
            op,
            error: errorMessage(error) ?? deps.rejectedText(),
            at: deps.now().toISOString(),
          };
          writeFailed([...readFailed(), failure]);
          // Stored at once: a reload must not find the record in both lists.
          queue.remove(text);
          queue.settle();
          continue;
        }
        // By its JSON text: when a merge replaced the record meanwhile, nothing equals
        // it and the merged record stays queued.
        queue.remove(text);
        flushed += 1;
      }
    } finally {
      // Until here sent records may still be stored; a reload would send them again,
      // which the entry ids make harmless.
      queue.settle();
    }
    return { flushed, remaining: queue.count() };
  }

  let tail: Promise<unknown> = Promise.resolve();

  function flushQueue(): Promise<FlushResult> {
    const result = tail.then(drain);
    tail = result.catch(() => undefined);
    return result;
  }

  async function enqueueOp(op: QueueOp): Promise<number> {
    queue.append(op);
    return (await flushQueue()).remaining;
  }

  function queueAmend(amend: AmendOp): void {
    writeQueue(mergeAmend(readQueue(), amend));
  }

  async function queueAmendAndFlush(amend: AmendOp): Promise<number> {
    queueAmend(amend);
    return (await flushQueue()).remaining;
  }

  const hasQueuedAmend = (entryId: string) =>
    queue.some((op) => op.kind === 'amend' && op.entryId === entryId);

  function retryFailed(): Promise<FlushResult> {
    const failed = readFailed();
    if (failed.length > 0) {
      writeQueue([...failed.map((f) => f.op), ...readQueue()]);
      writeFailed([]);
    }
    return flushQueue();
  }

  function clearLocalQueue(): void {
    const storage = deps.storage();
    for (const key of [QUEUE_KEY, FAILED_KEY, RUNNING_CACHE_KEY, OWNER_KEY]) storage.removeItem(key);
  }

  /** The stored writes belong to one user; another user's sign-in drops them. */
  function claimQueueOwner(userId: string): void {
    const storage = deps.storage();
    let owner: string | null = null;
    try {
      owner = storage.getItem(OWNER_KEY);
    } catch {
      owner = null;
    }
    if (owner === userId) return;
    if (owner !== null && owner !== '') {
      for (const key of [QUEUE_KEY, FAILED_KEY, RUNNING_CACHE_KEY]) storage.removeItem(key);
    }
    storage.setItem(OWNER_KEY, userId);
  }

  return {
    readQueue,
    writeQueue,
    pendingCount: () => queue.count(),
    readFailed,
    writeFailed,
    discardFailed: () => writeFailed([]),
    unsyncedCount: () => queue.count() + readFailed().length,
    readRunningCache,
    writeRunningCache,
    cachedRunningEntry,
    flushQueue,
    enqueueOp,
    queueAmend,
    queueAmendAndFlush,
    hasQueuedAmend,
    retryFailed,
    clearLocalQueue,
    claimQueueOwner,
  };
}

export type WriteQueue = ReturnType<typeof createWriteQueue>;
