// Global shortcut texts: which are valid, how a key press becomes one, and how
// one is shown. The shell parses the same texts when it registers them; they
// are the same on every desktop, only their labels differ.
import { platform, type DesktopPlatform } from '../platform';

export const acceleratorModifiers = ['Control', 'Alt', 'Shift', 'Super'] as const;
export type AcceleratorModifier = (typeof acceleratorModifiers)[number];

const letters = Array.from({ length: 26 }, (_, i) => `Key${String.fromCharCode(65 + i)}`);
const digits = Array.from({ length: 10 }, (_, i) => `Digit${i}`);
const functionKeys = Array.from({ length: 24 }, (_, i) => `F${i + 1}`);

const KEY_LABELS: Record<string, string> = {
  Space: 'Space',
  Comma: ',',
  Period: '.',
  Slash: '/',
  Semicolon: ';',
  Quote: "'",
  BracketLeft: '[',
  BracketRight: ']',
  Backslash: '\\',
  Minus: '-',
  Equal: '=',
  Backquote: '`',
  ArrowUp: '↑',
  ArrowDown: '↓',
  ArrowLeft: '←',
  ArrowRight: '→',
};

export const acceleratorKeyCodes: ReadonlySet<string> = new Set([
  ...letters,
  ...digits,
  ...functionKeys,
  ...Object.keys(KEY_LABELS),
]);

const MODIFIERS: ReadonlySet<string> = new Set(acceleratorModifiers);
const isFunctionKey = (code: string) => /^F\d+$/.test(code);

export function isValidAccelerator(text: unknown): text is string {
  if (typeof text !== 'string') return false;
  const parts = text.split('+');
  const key = parts.pop();
  if (key === undefined || !acceleratorKeyCodes.has(key)) return false;
  if (new Set(parts).size !== parts.length || !parts.every((p) => MODIFIERS.has(p))) return false;
  const strong = parts.filter((p) => p !== 'Shift').length;
  return strong >= (isFunctionKey(key) ? 1 : 2);
}

export interface KeyPress {
  code: string;
  ctrlKey: boolean;
  altKey: boolean;
  shiftKey: boolean;
  metaKey: boolean;
}

/**
 * The accelerator a key press makes, or null when it makes none that is valid.
 * `superHeld` says whether Super is down; web views that report Super through
 * metaKey need not say.
 */
export function acceleratorFromEvent(event: KeyPress, superHeld = event.metaKey): string | null {
  if (!acceleratorKeyCodes.has(event.code)) return null;
  const parts: string[] = [];
  if (event.ctrlKey) parts.push('Control');
  if (event.altKey) parts.push('Alt');
  if (event.shiftKey) parts.push('Shift');
  if (superHeld) parts.push('Super');
  parts.push(event.code);
  const text = parts.join('+');
  return isValidAccelerator(text) ? text : null;
}

export function isModifierOnlyCode(code: string): boolean {
  return /^(Control|Alt|Shift|Meta|OS)(Left|Right)$/.test(code) || code === 'CapsLock' || code === 'Fn';
}

const MAC_SYMBOLS: Record<string, string> = { Control: '⌃', Alt: '⌥', Shift: '⇧', Super: '⌘' };
const LINUX_NAMES: Record<string, string> = { Control: 'Ctrl', Alt: 'Alt', Shift: 'Shift', Super: 'Super' };

/** The Mac writes ⌃⌥⌘T and ⌃⌥ Space; Linux writes Ctrl+Alt+Super+T and Ctrl+Alt+Space. */
export function acceleratorLabel(text: string, on: DesktopPlatform = platform): string {
  const parts = text.split('+');
  const key = parts.pop() ?? '';
  const shown = KEY_LABELS[key] ?? key.replace(/^(Key|Digit)(?=.)/, '');
  if (on === 'linux') return [...parts.map((p) => LINUX_NAMES[p] ?? p), shown].join('+');
  const symbols = parts.map((p) => MAC_SYMBOLS[p] ?? p).join('');
  return shown.length > 1 && symbols !== '' ? `${symbols} ${shown}` : `${symbols}${shown}`;
}
