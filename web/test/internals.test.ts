import { afterEach, describe, expect, it } from 'vitest';
import {
  getVersion,
  hasShellInternals,
  invoke,
  NO_SHELL,
  shellInternals,
} from '../src/shell/internals';
import { installFakeShell, removeFakeShell } from './fakeShell';

afterEach(removeFakeShell);

describe('shell internals', () => {
  it('is absent outside the shell, and commands reject without sending anything', async () => {
    expect(shellInternals()).toBeNull();
    expect(hasShellInternals()).toBe(false);
    await expect(invoke('get_autostart')).rejects.toBe(NO_SHELL);
  });

  it('ignores an injected value that is not the channel', () => {
    window.__ZORVANTO_INTERNALS__ = { invoke: () => Promise.resolve() } as never;
    expect(hasShellInternals()).toBe(false);
  });

  it('sends the command with its arguments and resolves with the answer', async () => {
    const shell = installFakeShell({
      set_autostart: (args) => args?.['enabled'],
      get_autostart: () => false,
    });
    expect(hasShellInternals()).toBe(true);
    await expect(invoke<boolean>('set_autostart', { enabled: true })).resolves.toBe(true);
    await expect(invoke<boolean>('get_autostart')).resolves.toBe(false);
    expect(shell.calls).toEqual([
      { cmd: 'set_autostart', args: { enabled: true } },
      { cmd: 'get_autostart', args: undefined },
    ]);
  });

  it("passes the shell's error text through unchanged", async () => {
    installFakeShell({
      set_prefs: () => {
        throw 'invalid args `prefs` for command `set_prefs`: missing field';
      },
    });
    await expect(invoke('nope')).rejects.toBe('Command nope not found');
    const failure: unknown = await invoke('set_prefs', {}).catch((e: unknown) => e);
    expect(failure).toBe('invalid args `prefs` for command `set_prefs`: missing field');
  });

  it('reads the version through the app plugin', async () => {
    const shell = installFakeShell({ 'plugin:app|version': () => '0.1.24' });
    await expect(getVersion()).resolves.toBe('0.1.24');
    expect(shell.calls).toEqual([{ cmd: 'plugin:app|version', args: undefined }]);
  });
});
