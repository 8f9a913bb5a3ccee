// The page's side of the shell channel. The shell injects one frozen object at
// document start; everything the page asks of the shell goes through it.

/** An event as the shell delivers it to a listener. */
export interface ShellEvent<T = unknown> {
  event: string;
  id: number;
  payload: T;
}

export type ShellUnlisten = () => Promise<void>;

export interface Internals {
  invoke(cmd: string, args?: Record<string, unknown>): Promise<unknown>;
  listen(event: string, handler: (e: ShellEvent) => void): Promise<ShellUnlisten>;
}

declare global {
  interface Window {
    __ZORVANTO_INTERNALS__?: Internals;
  }
}

/** The injected object, or null when the page runs outside the shell (a browser, a test). */
export function shellInternals(): Internals | null {
  if (typeof window === 'undefined') return null;
  const internals = window.__ZORVANTO_INTERNALS__;
  if (
    internals === null ||
    typeof internals !== 'object' ||
    typeof internals.invoke !== 'function' ||
    typeof internals.listen !== 'function'
  ) {
    return null;
  }
  return internals;
}

export function hasShellInternals(): boolean {
  return shellInternals() !== null;
}

/** Text of the rejection when there is no shell to ask. */
export const NO_SHELL = 'shell internals unavailable';

function requireInternals(): Internals {
  const internals = shellInternals();
  // Reject with a text like the shell does, so callers handle one kind of failure.
  if (internals === null) throw NO_SHELL;
  return internals;
}

/**
 * Sends a command and resolves with its JSON answer. A failure rejects with the
 * shell's own error text, unchanged (no Error wrapping), so callers can match it.
 */
export async function invoke<T = unknown>(cmd: string, args?: Record<string, unknown>): Promise<T> {
  const internals = requireInternals();
  const answer =
    args === undefined ? await internals.invoke(cmd) : await internals.invoke(cmd, args);
  return answer as T;
}

/** Subscribes through the shell; the answer unsubscribes. */
export async function listenRaw<T>(
  event: string,
  handler: (e: ShellEvent<T>) => void,
): Promise<ShellUnlisten> {
  const internals = requireInternals();
  return internals.listen(event, handler as (e: ShellEvent) => void);
}

/** The application's version text, as the shell reports it. */
export function getVersion(): Promise<string> {
  return invoke<string>('plugin:app|version');
}
