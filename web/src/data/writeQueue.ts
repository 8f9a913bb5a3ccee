// The page's one write queue, on the web view's local storage and the backend client.
import { currentTexts } from '../texts/language';
import { createWriteQueue } from './queue';
import { sendOp } from './sendOp';

const queue = createWriteQueue({
  storage: () => window.localStorage,
  send: sendOp,
  now: () => new Date(),
  rejectedText: () => currentTexts().errServerRejected,
});

export const {
  readQueue,
  writeQueue,
  pendingCount,
  readFailed,
  writeFailed,
  discardFailed,
  unsyncedCount,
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
} = queue;

export { mergeAmend, isServerRejection } from './queue';
