import { afterEach, describe, expect, it, vi } from 'vitest';
import { shellPage } from '../src/shell/page';
import { installFakeShell, removeFakeShell } from './fakeShell';

afterEach(removeFakeShell);

const popover = { label: 'popover' };

describe('window module', () => {
  it.each([
    ['hide', 'plugin:window|hide', undefined],
    ['show', 'plugin:window|show', undefined],
    ['setFocus', 'plugin:window|set_focus', undefined],
    ['isVisible', 'plugin:window|is_visible', true],
  ] as const)('%s sends %s for the popover', async (method, cmd, expected) => {
    const shell = installFakeShell({ [cmd]: () => (cmd === 'plugin:window|is_visible' ? true : null) });
    const win = (await shellPage.window()).getCurrentWindow();
    expect(win.label).toBe('popover');
    const answer = await win[method]();
    expect(answer ?? undefined).toBe(expected);
    expect(shell.calls).toEqual([{ cmd, args: popover }]);
  });

  it('rejects with the refusal text when the shell refuses', async () => {
    installFakeShell({
      'plugin:window|hide': () => {
        throw 'window.hide not allowed on window "other"';
      },
    });
    const win = (await shellPage.window()).getCurrentWindow();
    await expect(win.hide()).rejects.toBe('window.hide not allowed on window "other"');
  });

  it('reports focus changes from the shell event until unsubscribed', async () => {
    const shell = installFakeShell();
    const seen: boolean[] = [];
    const win = (await shellPage.window()).getCurrentWindow();
    const unlisten = await win.onFocusChanged((e) => seen.push(e.payload));
    shell.emit('window-focus-changed', false);
    shell.emit('window-focus-changed', true);
    await unlisten();
    shell.emit('window-focus-changed', false);
    expect(seen).toEqual([false, true]);
    expect(shell.listened).toEqual(['window-focus-changed']);
    expect(shell.calls).toEqual([]);
  });
});

describe('event module', () => {
  it('delivers events of the subscribed name only, until unlistened', async () => {
    const shell = installFakeShell();
    const handler = vi.fn();
    const { listen } = await shellPage.events();
    const unlisten = await listen<number>('open-dashboard', handler);
    expect(shell.listenerCount('open-dashboard')).toBe(1);

    shell.emit('open-dashboard', 7);
    shell.emit('day-changed', null);
    expect(handler).toHaveBeenCalledTimes(1);
    expect(handler).toHaveBeenCalledWith(
      expect.objectContaining({ event: 'open-dashboard', payload: 7 }),
    );

    await unlisten();
    expect(shell.listenerCount('open-dashboard')).toBe(0);
    shell.emit('open-dashboard', 8);
    expect(handler).toHaveBeenCalledTimes(1);
  });

  it('rejects outside the shell', async () => {
    const { listen } = await shellPage.events();
    await expect(listen('day-changed', () => {})).rejects.toBeTypeOf('string');
  });
});

describe('notification module', () => {
  it.each([
    [true, true],
    [false, false],
    ['true', false],
  ])('permission answer %j reads as granted=%j', async (answer, granted) => {
    const shell = installFakeShell({ 'plugin:notification|is_permission_granted': () => answer });
    const { isPermissionGranted } = await shellPage.notifications();
    await expect(isPermissionGranted()).resolves.toBe(granted);
    expect(shell.calls).toEqual([{ cmd: 'plugin:notification|is_permission_granted', args: undefined }]);
  });

  it.each([
    ['granted', 'granted'],
    ['denied', 'denied'],
    ['default', 'default'],
    ['yes', 'default'],
    [null, 'default'],
  ])('permission request answer %j reads as %j', async (answer, state) => {
    installFakeShell({ 'plugin:notification|request_permission': () => answer });
    const { requestPermission } = await shellPage.notifications();
    await expect(requestPermission()).resolves.toBe(state);
  });

  it('sends the title and body as the options of notify', async () => {
    const shell = installFakeShell({ 'plugin:notification|notify': () => null });
    const { sendNotification } = await shellPage.notifications();
    await sendNotification({ title: 'Still working?', body: 'You were away.' });
    expect(shell.calls).toEqual([
      {
        cmd: 'plugin:notification|notify',
        args: { options: { title: 'Still working?', body: 'You were away.' } },
      },
    ]);
  });

  it("passes the shell's text through when notify fails", async () => {
    installFakeShell();
    const { sendNotification } = await shellPage.notifications();
    await expect(sendNotification({ title: 't', body: 'b' })).rejects.toBe(
      'Command plugin:notification|notify not found',
    );
  });
});
