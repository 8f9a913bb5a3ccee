// Event interface for pages, loaded on first use.
import { listenRaw, type ShellEvent } from '../internals';

export type { ShellEvent };
export type UnlistenFn = () => Promise<void>;
export type EventHandler<T> = (e: ShellEvent<T>) => void;

/** Subscribes a handler to a shell event; the answer unsubscribes it. */
export function listen<T>(event: string, handler: EventHandler<T>): Promise<UnlistenFn> {
  return listenRaw<T>(event, handler);
}
