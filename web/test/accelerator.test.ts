// @vitest-environment node
import { describe, expect, it } from 'vitest';
import {
  acceleratorFromEvent,
  acceleratorLabel,
  isModifierOnlyCode,
  isValidAccelerator,
  type KeyPress,
} from '../src/prefs/accelerator';

describe('isValidAccelerator', () => {
  it.each([
    ['Control+Alt+Super+KeyT', true],
    ['Alt+F5', true],
    ['Control+F24', true],
    ['Shift+Control+Alt+KeyT', true],
    ['Super+Alt+Digit0', true],
    ['Control+Alt+Backquote', true],
    ['Shift+F5', false],
    ['F5', false],
    ['Control+KeyT', false],
    ['Control+Shift+KeyT', false],
    ['Control+Control+KeyT', false],
    ['Control+Alt+Enter', false],
    ['Control+Alt+F25', false],
    ['Control + Alt+KeyT', false],
    ['Control+Alt+keyt', false],
    ['Control+Alt', false],
    ['Control++KeyT', false],
    ['', false],
  ])('%j → %j', (text, valid) => {
    expect(isValidAccelerator(text)).toBe(valid);
  });

  it('refuses what is not a text', () => {
    expect(isValidAccelerator(null)).toBe(false);
    expect(isValidAccelerator(42)).toBe(false);
  });
});

const press = (code: string, held: Partial<KeyPress> = {}): KeyPress => ({
  code,
  ctrlKey: false,
  altKey: false,
  shiftKey: false,
  metaKey: false,
  ...held,
});

describe('acceleratorFromEvent', () => {
  it.each([
    [press('KeyA', { metaKey: true }), null],
    [press('KeyA', { ctrlKey: true, metaKey: true }), 'Control+Super+KeyA'],
    [press('F5', { ctrlKey: true }), 'Control+F5'],
    [press('KeyT', { metaKey: true, shiftKey: true, altKey: true, ctrlKey: true }), 'Control+Alt+Shift+Super+KeyT'],
    [press('Enter', { ctrlKey: true, altKey: true }), null],
    [press('MetaLeft', { metaKey: true }), null],
  ])('%j → %j', (event, text) => {
    expect(acceleratorFromEvent(event)).toBe(text);
  });

  // Where the web view sets no flag for Super, the caller says whether it is held.
  it.each([
    [press('KeyK', { ctrlKey: true }), true, 'Control+Super+KeyK'],
    [press('KeyT', { ctrlKey: true, altKey: true }), true, 'Control+Alt+Super+KeyT'],
    [press('KeyK', { ctrlKey: true, altKey: true, metaKey: true }), false, 'Control+Alt+KeyK'],
    [press('KeyK'), true, null],
  ])('%j with Super held %j → %j', (event, superHeld, text) => {
    expect(acceleratorFromEvent(event, superHeld)).toBe(text);
  });
});

it.each([
  ['MetaLeft', true],
  ['ShiftRight', true],
  ['OSLeft', true],
  ['CapsLock', true],
  ['Fn', true],
  ['Meta', false],
  ['KeyA', false],
])('isModifierOnlyCode(%s) is %j', (code, only) => {
  expect(isModifierOnlyCode(code)).toBe(only);
});

// The stored text is the same on both desktops; only its label differs.
it.each([
  ['Control+Alt+Super+KeyT', '⌃⌥⌘T', 'Ctrl+Alt+Super+T'],
  ['Control+Alt+Space', '⌃⌥ Space', 'Ctrl+Alt+Space'],
  ['Control+F5', '⌃ F5', 'Ctrl+F5'],
  ['Shift+Super+Alt+Digit7', '⇧⌘⌥7', 'Shift+Super+Alt+7'],
  ['Control+Super+KeyK', '⌃⌘K', 'Ctrl+Super+K'],
  ['Control+Alt+Backslash', '⌃⌥\\', 'Ctrl+Alt+\\'],
  ['Control+Alt+ArrowLeft', '⌃⌥←', 'Ctrl+Alt+←'],
  ['Control+Alt+Quote', "⌃⌥'", "Ctrl+Alt+'"],
])('acceleratorLabel(%s) is %s on the Mac and %s on Linux', (text, mac, linux) => {
  expect(acceleratorLabel(text, 'mac')).toBe(mac);
  expect(acceleratorLabel(text, 'linux')).toBe(linux);
});
