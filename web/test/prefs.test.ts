import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { DEFAULT_PREFS, normalizePrefs } from '../src/prefs/prefs';
import { installFakeShell, removeFakeShell } from './fakeShell';

describe('normalizePrefs', () => {
  it('gives the defaults for anything that is not an object', () => {
    for (const value of [null, undefined, 'x', 3, true]) expect(normalizePrefs(value)).toEqual(DEFAULT_PREFS);
  });

  it.each([
    [{ remindAfterMin: 2.6 }, { remindAfterMin: 5 }],
    [{ remindAfterMin: 44.5 }, { remindAfterMin: 45 }],
    [{ remindAfterMin: 999 }, { remindAfterMin: 180 }],
    [{ remindStartMin: 1400, remindEndMin: 1000 }, { remindStartMin: 1380, remindEndMin: 1440 }],
    [{ remindStartMin: 600, remindEndMin: 600 }, { remindStartMin: 600, remindEndMin: 660 }],
    [{ remindStartMin: -30, remindEndMin: 10 }, { remindStartMin: 0, remindEndMin: 60 }],
    [{ idleMin: '15' }, { idleMin: 10 }],
    [{ idleMin: Number.POSITIVE_INFINITY }, { idleMin: 10 }],
    [{ idleMin: Number.NaN }, { idleMin: 10 }],
    [{ idleMin: 1 }, { idleMin: 2 }],
    [{ shortcutOpen: 'Control+KeyT' }, { shortcutOpen: DEFAULT_PREFS.shortcutOpen }],
    [{ shortcutOpen: null }, { shortcutOpen: null }],
    [{ shortcutToggle: 'Alt+F5' }, { shortcutToggle: 'Alt+F5' }],
    [{ shortcutToggle: 7 }, { shortcutToggle: DEFAULT_PREFS.shortcutToggle }],
    [{ remindEnabled: 'false' }, { remindEnabled: true }],
    [{ remindWeekdaysOnly: false }, { remindWeekdaysOnly: false }],
  ])('%j → %j, the rest default', (stored, expected) => {
    expect(normalizePrefs(stored)).toEqual({ ...DEFAULT_PREFS, ...expected });
  });
});

describe('preference store', () => {
  beforeEach(() => {
    vi.resetModules();
    localStorage.clear();
  });
  afterEach(removeFakeShell);

  const load = () => import('../src/prefs/prefs');

  it('loads the stored record, keeping good values and defaulting the rest', async () => {
    localStorage.setItem('zorvanto.prefs.v1', JSON.stringify({ idleMin: 30, remindAfterMin: 'x' }));
    const { currentPrefs } = await load();
    expect(currentPrefs()).toEqual({ ...DEFAULT_PREFS, idleMin: 30 });
    // Nothing is written back at load.
    expect(localStorage.getItem('zorvanto.prefs.v1')).toBe('{"idleMin":30,"remindAfterMin":"x"}');
  });

  it('reads unparsable text as the defaults', async () => {
    localStorage.setItem('zorvanto.prefs.v1', '{nope');
    const { currentPrefs } = await load();
    expect(currentPrefs()).toEqual(DEFAULT_PREFS);
  });

  it('outside the shell answers both shortcuts fine and sends nothing', async () => {
    const { updatePrefs, currentPrefs } = await load();
    await expect(updatePrefs({ idleMin: 15 })).resolves.toEqual({ openOk: true, toggleOk: true });
    expect(currentPrefs().idleMin).toBe(15);
    expect(JSON.parse(localStorage.getItem('zorvanto.prefs.v1') ?? 'null')).toEqual({ ...DEFAULT_PREFS, idleMin: 15 });
  });

  it('stores, notifies and sends the whole normalised record, answering the shell', async () => {
    const shell = installFakeShell({ set_prefs: () => ({ openOk: true, toggleOk: false }) });
    const { updatePrefs } = await load();
    const status = await updatePrefs({ remindStartMin: 1400, shortcutToggle: 'Control+Alt+KeyK' });
    expect(status).toEqual({ openOk: true, toggleOk: false });
    expect(shell.calls).toEqual([
      {
        cmd: 'set_prefs',
        args: {
          prefs: {
            ...DEFAULT_PREFS,
            remindStartMin: 1380,
            remindEndMin: 1440,
            shortcutToggle: 'Control+Alt+KeyK',
          },
        },
      },
    ]);
  });

  it('suspends both shortcuts while recording and registers them again after', async () => {
    const shell = installFakeShell({ set_prefs: () => ({ openOk: true, toggleOk: true }) });
    const { suspendShortcuts } = await load();
    await suspendShortcuts(true);
    await suspendShortcuts(false);
    const sent = shell.calls.map((c) => c.args?.['prefs']);
    expect(sent).toEqual([
      { ...DEFAULT_PREFS, shortcutOpen: null, shortcutToggle: null },
      DEFAULT_PREFS,
    ]);
  });

  it('counts a failed set_prefs as both shortcuts refused', async () => {
    installFakeShell({
      set_prefs: () => {
        throw 'invalid args `prefs` for command `set_prefs`: bad';
      },
    });
    const { pushPrefs } = await load();
    await expect(pushPrefs()).resolves.toEqual({ openOk: false, toggleOk: false });
  });
});
