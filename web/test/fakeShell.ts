// A stand-in for the object the shell injects: it records every command,
// answers from a table, and lets a test fire events at the page's listeners.
import type { Internals, ShellEvent } from '../src/shell/internals';

type Answer = (args: Record<string, unknown> | undefined) => unknown;

export interface FakeShell {
  calls: Array<{ cmd: string; args: Record<string, unknown> | undefined }>;
  /** Every event name subscribed to, in order, unsubscribed or not. */
  listened: string[];
  emit(event: string, payload: unknown): void;
  listenerCount(event: string): number;
}

export function installFakeShell(answers: Record<string, Answer> = {}): FakeShell {
  const calls: FakeShell['calls'] = [];
  const listened: string[] = [];
  const listeners = new Map<number, { event: string; handler: (e: ShellEvent) => void }>();
  let nextId = 1;

  const internals: Internals = Object.freeze({
    invoke(cmd: string, args?: Record<string, unknown>) {
      calls.push({ cmd, args });
      const answer = answers[cmd];
      // The shell rejects with its plain error text, never an Error object.
      if (answer === undefined) return Promise.reject(`Command ${cmd} not found`);
      try {
        return Promise.resolve(answer(args));
      } catch (text) {
        return Promise.reject(text);
      }
    },
    listen(event: string, handler: (e: ShellEvent) => void) {
      const id = nextId++;
      listened.push(event);
      listeners.set(id, { event, handler });
      return Promise.resolve(async () => {
        listeners.delete(id);
      });
    },
  });
  window.__ZORVANTO_INTERNALS__ = internals;

  return {
    calls,
    listened,
    emit(event, payload) {
      for (const [id, l] of listeners) if (l.event === event) l.handler({ event, id, payload });
    },
    listenerCount(event) {
      return [...listeners.values()].filter((l) => l.event === event).length;
    },
  };
}

export function removeFakeShell(): void {
  delete window.__ZORVANTO_INTERNALS__;
}
