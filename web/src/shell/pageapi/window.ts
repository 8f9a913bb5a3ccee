// Window interface for pages, loaded on first use. The page only ever controls
// its own window, the popover.
import { invoke } from '../internals';
import { listen, type EventHandler, type UnlistenFn } from './event';

export const POPOVER_LABEL = 'popover';
export const FOCUS_CHANGED_EVENT = 'window-focus-changed';

export interface PageWindow {
  readonly label: string;
  hide(): Promise<void>;
  show(): Promise<void>;
  setFocus(): Promise<void>;
  isVisible(): Promise<boolean>;
  /** Focus gained (true) or lost (false). */
  onFocusChanged(handler: EventHandler<boolean>): Promise<UnlistenFn>;
}

function windowCommand<T>(label: string, command: string): Promise<T> {
  return invoke<T>(`plugin:window|${command}`, { label });
}

function pageWindow(label: string): PageWindow {
  return {
    label,
    hide: () => windowCommand<void>(label, 'hide'),
    show: () => windowCommand<void>(label, 'show'),
    setFocus: () => windowCommand<void>(label, 'set_focus'),
    isVisible: async () => (await windowCommand<unknown>(label, 'is_visible')) === true,
    onFocusChanged: (handler) => listen<boolean>(FOCUS_CHANGED_EVENT, handler),
  };
}

export function getCurrentWindow(): PageWindow {
  return pageWindow(POPOVER_LABEL);
}
