import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';

// The preferences decide once, at load, whether a shell is there to tell.
const shell = await vi.hoisted(async () => {
  const { installFakeShell } = await import('./fakeShell');
  let autostart = false;
  // What the shell adds where its shortcuts need an X11 window focused.
  const reach: { extra: Record<string, unknown> } = { extra: {} };
  return Object.assign(installFakeShell({
    // The shell cannot register F-keys alone in this test: another app holds them.
    set_prefs: (args) => {
      const prefs = (args as { prefs: { shortcutOpen: string | null; shortcutToggle: string | null } }).prefs;
      return { openOk: prefs.shortcutOpen !== 'Control+F5', toggleOk: true, ...reach.extra };
    },
    set_language: () => null,
    get_autostart: () => autostart,
    set_autostart: (args) => {
      autostart = (args as { enabled: boolean }).enabled;
      return autostart;
    },
  }), { reach });
});

const { SettingsScreen } = await import('../src/settings/SettingsScreen');
const { DEFAULT_PREFS, currentPrefs, updatePrefs } = await import('../src/prefs/prefs');

function renderSettings() {
  return render(
    <SettingsScreen email="demo@zorvanto.app" orgName="Demo" version={null} onBack={vi.fn()} onSignOut={vi.fn()} />,
  );
}

const sentPrefs = () =>
  shell.calls
    .filter((c) => c.cmd === 'set_prefs')
    .map((c) => (c.args as { prefs: { shortcutOpen: string | null; shortcutToggle: string | null } }).prefs);

beforeEach(async () => {
  await updatePrefs({ ...DEFAULT_PREFS });
  shell.calls.length = 0;
});

const recorder = (name: string) => screen.getByRole('button', { name });

describe('shortcut recorder', () => {
  it('suspends both shortcuts while recording and refuses the other one’s accelerator', async () => {
    renderSettings();
    const open = recorder('Open Zorvanto');
    fireEvent.click(open);
    expect(open.textContent).toBe('Type a shortcut…');
    await waitFor(() => expect(sentPrefs().at(-1)).toMatchObject({ shortcutOpen: null, shortcutToggle: null }));

    // The toggle's default, Control+Alt+Super+S, as WebKitGTK sends it: Super only as its own key.
    fireEvent.keyDown(open, { code: 'OSLeft', key: 'Super', ctrlKey: true, altKey: true });
    fireEvent.keyDown(open, { code: 'KeyS', key: 's', ctrlKey: true, altKey: true });
    expect(within(open.parentElement!).getByRole('alert').textContent).toBe(
      'Another app already uses that shortcut. Try a different one.',
    );
    expect(currentPrefs().shortcutOpen).toBe(DEFAULT_PREFS.shortcutOpen);
    await waitFor(() => expect(sentPrefs().at(-1)).toMatchObject({ shortcutOpen: DEFAULT_PREFS.shortcutOpen }));
  });

  it('shows the shell’s refusal as taken and restores the old accelerator', async () => {
    renderSettings();
    const open = recorder('Open Zorvanto');
    fireEvent.click(open);
    await act(async () => {
      fireEvent.keyDown(open, { code: 'F5', key: 'F5', ctrlKey: true });
    });
    await waitFor(() => expect(within(open.parentElement!).queryByRole('alert')?.textContent).toContain('Another app'));
    await waitFor(() => expect(currentPrefs().shortcutOpen).toBe(DEFAULT_PREFS.shortcutOpen));
    expect(sentPrefs().map((p) => p.shortcutOpen)).toEqual([null, 'Control+F5', DEFAULT_PREFS.shortcutOpen]);
  });

  it('waits through modifiers, calls a one-modifier letter weak, and removes on Backspace', async () => {
    renderSettings();
    const toggle = recorder('Stop or continue the timer');
    fireEvent.click(toggle);
    fireEvent.keyDown(toggle, { code: 'ControlLeft', key: 'Control', ctrlKey: true });
    expect(within(toggle.parentElement!).queryByRole('alert')).toBeNull();
    fireEvent.keyDown(toggle, { code: 'KeyK', key: 'k', ctrlKey: true });
    expect(within(toggle.parentElement!).getByRole('alert').textContent).toContain("That one can't be used.");
    expect(toggle.textContent).toBe('Type a shortcut…');
    await act(async () => {
      fireEvent.keyDown(toggle, { code: 'Backspace', key: 'Backspace' });
    });
    expect(toggle.textContent).toBe('None');
    expect(currentPrefs().shortcutToggle).toBeNull();
  });

  it('takes Super from its own key presses, not from metaKey', async () => {
    renderSettings();
    const open = recorder('Open Zorvanto');
    const alert = () => within(open.parentElement!).queryByRole('alert')?.textContent ?? null;
    fireEvent.click(open);
    // Alt reported with metaKey, as where the keymap puts Meta on Alt: still one modifier.
    fireEvent.keyDown(open, { code: 'KeyK', key: 'k', altKey: true, metaKey: true });
    expect(alert()).toContain("That one can't be used.");
    // Super pressed and released again: no longer held.
    fireEvent.keyDown(open, { code: 'OSLeft', key: 'Super' });
    fireEvent.keyUp(open, { code: 'OSLeft', key: 'Super' });
    fireEvent.keyDown(open, { code: 'KeyK', key: 'k', ctrlKey: true });
    expect(alert()).toContain("That one can't be used.");
    fireEvent.keyDown(open, { code: 'OSRight', key: 'Super', ctrlKey: true });
    await act(async () => {
      fireEvent.keyDown(open, { code: 'KeyK', key: 'k', ctrlKey: true });
    });
    expect(currentPrefs().shortcutOpen).toBe('Control+Super+KeyK');
    expect(open.textContent).toBe('Ctrl+Super+K');
  });

  it('cancels on blur and registers the stored shortcuts again', async () => {
    renderSettings();
    const open = recorder('Open Zorvanto');
    fireEvent.click(open);
    fireEvent.blur(open);
    expect(open.textContent).not.toBe('Type a shortcut…');
    await waitFor(() => expect(sentPrefs().at(-1)).toMatchObject({ shortcutOpen: DEFAULT_PREFS.shortcutOpen }));
  });
});

describe('settings rows', () => {
  it('says the shortcuts need an X11 window focused only where the shell says so', async () => {
    const works = 'These work from any app. Hold two of Ctrl, Alt and Super and press a key; Delete removes one.';
    const focusOnly =
      'On this desktop these reach Zorvanto only while one of its windows or another X11 window has focus. Hold two of Ctrl, Alt and Super and press a key; Delete removes one.';
    renderSettings();
    expect(screen.getByText(works)).toBeTruthy();

    shell.reach.extra = { focusOnly: true };
    await act(() => updatePrefs({ idleMin: 15 }));
    expect(screen.getByText(focusOnly)).toBeTruthy();
    expect(screen.queryByText(works)).toBeNull();

    // Any other answer (the X11 session's, or the portal's) is the plain hint again.
    for (const extra of [{}, { focusOnly: false }, { focusOnly: 'yes' }]) {
      shell.reach.extra = { focusOnly: true };
      await act(() => updatePrefs({ idleMin: 15 }));
      shell.reach.extra = extra;
      await act(() => updatePrefs({ idleMin: 10 }));
      expect(screen.getByText(works)).toBeTruthy();
    }
  });

  it('shows start at login once the shell answers and takes the value read back', async () => {
    renderSettings();
    const row = await screen.findByRole('switch', { name: 'Open when you log in' });
    expect(row.getAttribute('aria-checked')).toBe('false');
    fireEvent.click(row);
    await waitFor(() => expect(row.getAttribute('aria-checked')).toBe('true'));
    expect(shell.calls.find((c) => c.cmd === 'set_autostart')?.args).toEqual({ enabled: true });
  });

  it('bounds the reminder window steppers by each other and greys them out while reminders are off', async () => {
    await updatePrefs({ remindStartMin: 960, remindEndMin: 1080 });
    renderSettings();
    const start = screen.getByRole('group', { name: 'Between' });
    const end = screen.getByRole('group', { name: 'and' });
    fireEvent.click(within(start).getByRole('button', { name: '+1h' }));
    expect(currentPrefs().remindStartMin).toBe(1020);
    expect(within(start).getByRole('button', { name: '+1h' })).toHaveProperty('disabled', true);
    expect(within(end).getByRole('button', { name: '−1h' })).toHaveProperty('disabled', true);

    fireEvent.click(screen.getByRole('switch', { name: "Remind me when I'm working without a timer" }));
    expect(within(start).getByRole('button', { name: '−1h' })).toHaveProperty('disabled', true);
    expect(currentPrefs().remindStartMin).toBe(1020);
    // The away row stays usable.
    const away = screen.getByRole('radiogroup', { name: 'Ask about time away after' });
    fireEvent.click(within(away).getByRole('radio', { name: '15' }));
    expect(currentPrefs().idleMin).toBe(15);
  });

  it('shows a dash for the version until it is known', () => {
    renderSettings();
    expect(screen.getByText('—')).toBeTruthy();
  });
});
