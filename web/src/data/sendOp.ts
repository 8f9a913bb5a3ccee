// How each queued record is sent: one backend function per kind, with the
// optional arguments left out rather than sent empty.
import { backendClient, type BackendClient } from './backend';
import type { QueueOp } from './queue';

export interface BackendCall {
  fn: string;
  args: Record<string, unknown>;
}

const isText = (value: unknown): value is string => typeof value === 'string' && value !== '';

export function backendCallFor(op: QueueOp): BackendCall {
  switch (op.kind) {
    case 'start': {
      const args: Record<string, unknown> = {
        p_entry_id: op.entryId,
        p_project_id: op.projectId,
        p_started_at: op.startedAt,
        p_entry_date: op.entryDate,
      };
      if (op.taskId !== null && op.taskId !== undefined && op.taskId !== '') args['p_task_id'] = op.taskId;
      if (isText(op.notes)) args['p_notes'] = op.notes;
      args['p_source'] = 'desktop';
      return { fn: 'start_timer', args };
    }
    case 'stop':
      return { fn: 'stop_timer', args: { p_entry_id: op.entryId, p_stopped_at: op.stoppedAt } };
    case 'amend': {
      const args: Record<string, unknown> = { p_entry_id: op.entryId };
      if (op.startedAt !== undefined && op.startedAt !== null) {
        args['p_started_at'] = op.startedAt;
        args['p_entry_date'] = op.entryDate;
      }
      if ('notes' in op) {
        if (isText(op.notes)) args['p_notes'] = op.notes;
        else args['p_clear_notes'] = true;
      }
      return { fn: 'amend_timer', args };
    }
    default: {
      // Not made by this page, but a stored one is still sent rather than stuck.
      const other = op as { entryId: string; notes?: unknown };
      return { fn: 'adjust_entry', args: { p_entry_id: other.entryId, p_notes: other.notes } };
    }
  }
}

// A request accepted and never answered would hold every write queued behind it.
// Past this bound the send counts as lost in transit: the record stays first in the
// queue and goes again, with its own entry id, so a write that did land is not doubled.
export const SEND_TIMEOUT_MS = 10_000;

export async function sendOpWith(client: BackendClient, op: QueueOp, timeoutMs = SEND_TIMEOUT_MS): Promise<void> {
  const { fn, args } = backendCallFor(op);
  // The aborted request answers an error without a code, which the queue keeps.
  const { error } = await client.rpc(fn, args).abortSignal(AbortSignal.timeout(timeoutMs));
  if (error) throw error;
}

export function sendOp(op: QueueOp): Promise<void> {
  return sendOpWith(backendClient, op);
}
