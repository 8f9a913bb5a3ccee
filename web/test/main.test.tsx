import { waitFor } from '@testing-library/react';
import { afterEach, expect, it } from 'vitest';
import { installFakeShell, removeFakeShell } from './fakeShell';

afterEach(removeFakeShell);

it('tells the shell the stored language, then the preferences, before mounting the root into #root', { timeout: 20_000 }, async () => {
  const shell = installFakeShell({
    set_language: () => null,
    set_prefs: () => ({ openOk: true, toggleOk: true }),
    take_pending_auth_url: () => null,
  });
  localStorage.setItem('zorvanto.lang', 'es');
  document.body.innerHTML = '<div id="root"></div>';

  await import('../src/main');
  // Both go out while the module runs, before React has rendered anything.
  expect(document.getElementById('root')?.childElementCount).toBe(0);
  const cmds = shell.calls.map((c) => c.cmd);
  expect(cmds.indexOf('set_language')).toBeGreaterThanOrEqual(0);
  expect(cmds.indexOf('set_language')).toBeLessThan(cmds.indexOf('set_prefs'));
  expect(shell.calls.find((c) => c.cmd === 'set_language')?.args).toEqual({ lang: 'es' });
  await waitFor(() => expect(document.querySelector('#root > .popshell > .poppanel')).not.toBeNull());
  expect(document.documentElement.lang).toBe('es-MX');
  // jsdom's user agent names no Mac, like the Linux web view.
  expect(document.documentElement.classList.contains('platform-bottom-tray')).toBe(true);
});
