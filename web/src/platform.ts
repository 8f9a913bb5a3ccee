// Which desktop the page runs on, read once from the web view's user agent: the
// Mac's names "Mac", the Linux one does not. On Linux the page's own shortcuts
// use Ctrl where the Mac uses Command, and labels and texts take the Linux form.
export type DesktopPlatform = 'mac' | 'linux';

export function platformOf(userAgent: string): DesktopPlatform {
  return userAgent.includes('Mac') ? 'mac' : 'linux';
}

export const platform: DesktopPlatform = platformOf(typeof navigator === 'undefined' ? '' : navigator.userAgent);

/** Whether the key that goes with the page's own shortcuts (Command-period) is held. */
export function commandKeyHeld(event: { ctrlKey: boolean; metaKey: boolean }, on: DesktopPlatform = platform): boolean {
  return on === 'mac' ? event.metaKey : event.ctrlKey;
}

/** The stop button's key hint. */
export function stopKeyHint(on: DesktopPlatform = platform): string {
  return on === 'mac' ? '⌘.' : 'Ctrl+.';
}
