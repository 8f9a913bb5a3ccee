// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { commandKeyHeld, platformOf, stopKeyHint } from '../src/platform';

describe('the desktop the page runs on', () => {
  it.each([
    ['Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0) AppleWebKit/605.1.15 (KHTML, like Gecko)', 'mac'],
    ['Mozilla/5.0 (X11; Ubuntu; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko)', 'linux'],
    ['Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) HeadlessChrome/140.0 Safari/537.36', 'linux'],
  ])('%s is %s', (userAgent, platform) => {
    expect(platformOf(userAgent)).toBe(platform);
  });

  // The page's own shortcuts: Command on the Mac, Ctrl on Linux, never the other.
  it.each([
    ['mac', { ctrlKey: false, metaKey: true }, true],
    ['mac', { ctrlKey: true, metaKey: false }, false],
    ['linux', { ctrlKey: true, metaKey: false }, true],
    ['linux', { ctrlKey: false, metaKey: true }, false],
  ] as const)('on %s, %j holds the command key: %j', (platform, keys, held) => {
    expect(commandKeyHeld(keys, platform)).toBe(held);
  });

  it('names the stop key in the form of each desktop', () => {
    expect(stopKeyHint('mac')).toBe('⌘.');
    expect(stopKeyHint('linux')).toBe('Ctrl+.');
  });
});
