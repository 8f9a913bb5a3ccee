// The page's whole view of the shell: the direct channel, and the three
// page-interface modules. Each module is a separate chunk fetched on first use,
// so none of it is parsed at start.
import { getVersion, hasShellInternals, invoke } from './internals';

export type EventApi = typeof import('./pageapi/event');
export type WindowApi = typeof import('./pageapi/window');
export type NotificationApi = typeof import('./pageapi/notification');

/** How components reach the shell; tests hand them a fake. */
export interface ShellPage {
  available(): boolean;
  invoke<T = unknown>(cmd: string, args?: Record<string, unknown>): Promise<T>;
  version(): Promise<string>;
  events(): Promise<EventApi>;
  window(): Promise<WindowApi>;
  notifications(): Promise<NotificationApi>;
}

export const shellPage: ShellPage = {
  available: hasShellInternals,
  invoke,
  version: getVersion,
  events: () => import('./pageapi/event'),
  window: () => import('./pageapi/window'),
  notifications: () => import('./pageapi/notification'),
};
