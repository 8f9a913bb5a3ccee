// Whether Super is held, for the shortcut recorder. On the Mac, Command comes as
// the key event's metaKey. WebKitGTK sets no flag for Super at all (metaKey
// stays false, getModifierState knows nothing of it; metaKey may even come
// with Alt, where the keymap puts Meta on Alt's modifier), and only reports the
// key itself going down and up, as "Super" with the code OSLeft or OSRight. So
// on Linux the page follows those presses and releases.
import { useEffect, useRef } from 'react';
import { platform, type DesktopPlatform } from '../platform';
import type { KeyPress } from './accelerator';

interface KeyIdentity {
  key: string;
  code: string;
}

// By the physical key first: some keymaps give Alt a "Meta" key value.
const SUPER_CODE = /^(OS|Meta)(Left|Right)$/;
const SUPER_KEYS: ReadonlySet<string> = new Set(['Super', 'OS']);

function isSuperKey(event: KeyIdentity): boolean {
  return SUPER_CODE.test(event.code) || SUPER_KEYS.has(event.key);
}

/** The Super keys that are down now, left and right apart. */
class SuperKeyTracker {
  private readonly down = new Set<string>();

  keyDown(event: KeyIdentity): void {
    if (isSuperKey(event)) this.down.add(event.code || event.key);
  }

  keyUp(event: KeyIdentity): void {
    if (isSuperKey(event)) this.down.delete(event.code || event.key);
  }

  /** A release while the window had no focus never arrives. */
  reset(): void {
    this.down.clear();
  }

  get held(): boolean {
    return this.down.size > 0;
  }
}

/** Answers, for a key press, whether Super is held with it. */
export function useSuperHeld(on: DesktopPlatform = platform): (event: KeyPress) => boolean {
  const tracker = useRef<SuperKeyTracker | null>(null);
  tracker.current ??= new SuperKeyTracker();
  useEffect(() => {
    if (on === 'mac') return;
    const keys = tracker.current!;
    // Capturing, so a press is counted before any handler holds it back.
    const down = (e: KeyboardEvent) => keys.keyDown(e);
    const up = (e: KeyboardEvent) => keys.keyUp(e);
    const reset = () => keys.reset();
    window.addEventListener('keydown', down, true);
    window.addEventListener('keyup', up, true);
    window.addEventListener('blur', reset);
    return () => {
      window.removeEventListener('keydown', down, true);
      window.removeEventListener('keyup', up, true);
      window.removeEventListener('blur', reset);
      keys.reset();
    };
  }, [on]);
  return (event) => (on === 'mac' ? event.metaKey : tracker.current!.held);
}
