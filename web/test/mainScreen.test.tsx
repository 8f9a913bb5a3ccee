// The Main screen against the local backend, through the page's real client, with
// a fake shell recording what the page sends.
import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { onlineManager } from '@tanstack/react-query';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { vi } from 'vitest';

const live = await vi.hoisted(async () => {
  const { useLiveBackend } = await import('./liveBackend');
  return useLiveBackend();
});

// How often the picker renders and builds its rows.
const counts = vi.hoisted(() => ({ picker: 0, rows: 0 }));
vi.mock('../src/picker/ProjectPicker', async (original) => {
  const m = await original<typeof import('../src/picker/ProjectPicker')>();
  return {
    ...m,
    ProjectPicker: (props: Parameters<typeof m.ProjectPicker>[0]) => {
      counts.picker += 1;
      return m.ProjectPicker(props);
    },
  };
});
vi.mock('../src/picker/rows', async (original) => {
  const m = await original<typeof import('../src/picker/rows')>();
  return {
    ...m,
    buildRows: (...args: Parameters<typeof m.buildRows>) => {
      counts.rows += 1;
      return m.buildRows(...args);
    },
  };
});

// The realtime feed is not under test here; jsdom's events do not mix with Node's socket.
class InertSocket extends EventTarget {
  readyState = 0;
  send() {}
  close() {}
}
(globalThis as { WebSocket: unknown }).WebSocket = InertSocket;

const { installFakeShell } = await import('./fakeShell');
const shell = installFakeShell({
  set_tray_timer: () => null,
  set_language: () => null,
  set_prefs: () => ({ openOk: true, toggleOk: true }),
  reveal_popover: () => null,
  'plugin:app|version': () => '0.1.24',
  'plugin:window|hide': () => null,
  'plugin:notification|is_permission_granted': () => false,
  'plugin:notification|request_permission': () => 'denied',
});
const { App } = await import('../src/App');
const { backendClient } = await import('../src/data/backend');
const { readQueue } = await import('../src/data/writeQueue');

const trayCalls = () =>
  shell.calls.filter((c) => c.cmd === 'set_tray_timer').map((c) => c.args as Record<string, unknown>);

// Renders the app and starts a timer on Internal from the picker.
async function startOnInternal() {
  render(<App />);
  const search = await screen.findByLabelText('Search projects and tasks', {}, { timeout: 10_000 });
  fireEvent.change(search, { target: { value: 'internal' } });
  await screen.findByRole('option', { name: 'Internal' }, { timeout: 10_000 });
  fireEvent.keyDown(search, { key: 'Enter' });
}

async function stopAnyTimer() {
  const { data } = await backendClient.auth.getUser();
  const { data: rows } = await backendClient
    .from('time_entries')
    .select('id')
    .eq('user_id', data.user!.id)
    .is('ended_at', null);
  for (const row of rows ?? []) await backendClient.rpc('stop_timer', { p_entry_id: row.id, p_stopped_at: new Date().toISOString() });
}

describe.skipIf(!live)('Main screen on the local backend', () => {
  beforeAll(async () => {
    window.localStorage.clear();
    const { error } = await backendClient.auth.signInWithPassword({
      email: 'demo@zorvanto.app',
      password: 'demo-password',
    });
    expect(error).toBeNull();
    await stopAnyTimer();
  });

  afterAll(async () => {
    await backendClient.auth.signOut({ scope: 'local' });
  });

  it('picks a project, runs the timer, tells the tray, moves the start and stops', async () => {
    await startOnInternal();

    const figure = await screen.findByTestId('running-figure', {}, { timeout: 10_000 });
    expect(figure.textContent).toMatch(/^\d+:\d\d:\d\d$/);
    const started = trayCalls().find((c) => c['startedAtMs'] !== null);
    expect(started).toMatchObject({ label: 'Internal', signedIn: true, resumeDay: expect.any(String) });
    const startMs = started!['startedAtMs'] as number;
    expect(Math.abs(Date.now() - startMs)).toBeLessThan(60_000);

    // Start earlier by 15 minutes: the tray hears the new start at once.
    fireEvent.click(screen.getByRole('button', { name: 'Started 15 minutes earlier' }));
    await waitFor(() => expect(trayCalls().at(-1)?.['startedAtMs']).toBe(startMs - 900_000));
    await waitFor(() => expect(figure.textContent).toMatch(/^0:15:0\d$/));

    // The earlier dialog refuses what it cannot take.
    const more = screen.getByRole('button', { name: 'Another amount' });
    await waitFor(() => expect(more).toHaveProperty('disabled', false));
    fireEvent.click(more);
    const dialog = screen.getByRole('dialog');
    const field = within(dialog).getByLabelText('Time already worked');
    for (const [text, error] of [
      ['13:00', 'That much belongs on the web timesheet as a manual entry.'],
      ['abc', 'Try 0:20, 1.5, or 45m'],
    ] as const) {
      fireEvent.change(field, { target: { value: text } });
      fireEvent.submit(dialog);
      expect(within(dialog).getByRole('alert').textContent).toBe(error);
    }
    fireEvent.keyDown(window, { key: 'Escape' });
    expect(screen.queryByRole('dialog')).toBeNull();

    // A stop asked for while the browser is offline waits, then runs on the way back.
    act(() => onlineManager.setOnline(false));
    fireEvent.click(screen.getByRole('button', { name: /Stop timer/ }));
    await waitFor(() => expect(screen.getByRole('button', { name: /Stop timer/ })).toHaveProperty('disabled', true));
    expect(readQueue()).toEqual([]);
    act(() => onlineManager.setOnline(true));
    await waitFor(() => expect(screen.queryByTestId('running-figure')).toBeNull(), { timeout: 10_000 });
    await waitFor(() => expect(trayCalls().at(-1)).toMatchObject({ startedAtMs: null, baseSecs: 0, label: '' }));
    expect(readQueue()).toEqual([]);

    const { data } = await backendClient.from('time_entries').select('started_at, ended_at').is('ended_at', null);
    expect(data).toEqual([]);

    // Escape leaves Settings first; with nothing open it hides the popover.
    fireEvent.click(screen.getByRole('button', { name: 'Settings' }));
    expect(await screen.findByRole('heading', { name: 'Settings' })).toBeTruthy();
    fireEvent.keyDown(window, { key: 'Escape' });
    expect(screen.getByLabelText('Search projects and tasks')).toBeTruthy();
    expect(shell.calls.some((c) => c.cmd === 'plugin:window|hide')).toBe(false);
    fireEvent.keyDown(window, { key: 'Escape' });
    await waitFor(() => expect(shell.calls.some((c) => c.cmd === 'plugin:window|hide')).toBe(true));
  }, 30_000);

  it("corrects today's total through the last entry with adjust_entry", async () => {
    render(<App />);
    // The first test left 15 minutes on Internal today.
    // Today's rows take the recent ones' place once they load; the today row carries the hint.
    const row = await waitFor(
      () => {
        const found = screen.getByRole('option', { name: /^Internal/ });
        expect(found.parentElement!.querySelector('[data-hint]')?.textContent).toContain('Click to continue');
        return found;
      },
      { timeout: 10_000 },
    );
    fireEvent.contextMenu(row);
    const dialog = screen.getByRole('dialog');
    expect(within(dialog).getByRole('heading').textContent).toBe('Today on Internal');
    const field = within(dialog).getByLabelText('Total time logged today') as HTMLInputElement;
    expect(field.value).toMatch(/^0:1[45]$/);

    fireEvent.change(field, { target: { value: '0:00' } });
    fireEvent.submit(dialog);
    // The only entry may drop to nothing.
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());

    fireEvent.contextMenu(await screen.findByRole('option', { name: /^Internal/ }));
    const again = screen.getByRole('dialog');
    fireEvent.change(within(again).getByLabelText('Total time logged today'), { target: { value: '1:30' } });
    fireEvent.submit(again);
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull(), { timeout: 10_000 });
    await waitFor(() => expect(screen.getByRole('option', { name: /^Internal/ }).textContent).toContain('1:30'));
    const { data } = await backendClient.from('time_entries').select('duration_seconds').not('ended_at', 'is', null);
    expect(data?.map((r) => r.duration_seconds)).toContain(5400);
  }, 30_000);

  it('answers the away question: keep, discard and continue, discard and stop', async () => {
    render(<App />);
    const search = await screen.findByLabelText('Search projects and tasks', {}, { timeout: 10_000 });
    fireEvent.change(search, { target: { value: 'mobile' } });
    fireEvent.click(await screen.findByRole('option', { name: /^Mobile app$/ }, { timeout: 10_000 }));
    await screen.findByTestId('running-figure', {}, { timeout: 10_000 });
    await waitFor(() => expect(shell.listenerCount('idle-return')).toBeGreaterThan(0));

    const away = () => act(() => shell.emit('idle-return', { awaySeconds: 600, returnedAtMs: Date.now() }));
    away();
    const prompt = await screen.findByRole('alertdialog');
    expect(within(prompt).getByRole('heading').textContent).toBe('You were away 10 minutes');
    expect(shell.calls.some((c) => c.cmd === 'reveal_popover')).toBe(true);
    // Escape leaves the question in place.
    fireEvent.keyDown(window, { key: 'Escape' });
    expect(screen.getByRole('alertdialog')).toBeTruthy();
    fireEvent.click(within(prompt).getByRole('button', { name: 'Keep the time' }));
    expect(screen.queryByRole('alertdialog')).toBeNull();

    const firstId = (await backendClient.from('time_entries').select('id').is('ended_at', null)).data?.[0]?.id;
    away();
    fireEvent.click(await screen.findByRole('button', { name: 'Discard it & keep timing from now' }));
    await waitFor(
      async () => {
        const { data } = await backendClient.from('time_entries').select('id, started_at, ended_at').eq('id', firstId);
        const entry = data?.[0];
        expect(entry?.ended_at).not.toBeNull();
        // It started less than ten minutes ago, so the stop lands one second after its start.
        expect(Date.parse(entry!.ended_at) - Date.parse(entry!.started_at)).toBe(1000);
        const open = await backendClient.from('time_entries').select('id').is('ended_at', null);
        expect(open.data).toHaveLength(1);
        expect(open.data?.[0]?.id).not.toBe(firstId);
      },
      { timeout: 10_000 },
    );

    await waitFor(() => expect(screen.queryByRole('alertdialog')).toBeNull());
    await waitFor(() => expect(trayCalls().at(-1)?.['label']).toBe('Mobile app'));
    away();
    fireEvent.click(await screen.findByRole('button', { name: 'Discard it & stop the timer' }));
    await waitFor(() => expect(screen.queryByTestId('running-figure')).toBeNull(), { timeout: 10_000 });
    const open = await backendClient.from('time_entries').select('id').is('ended_at', null);
    expect(open.data).toEqual([]);
  }, 40_000);

  it('ticks only the moving figures while a timer runs, and nothing while the page is hidden', async () => {
    await startOnInternal();
    const figure = await screen.findByTestId('running-figure', {}, { timeout: 10_000 });
    // Let the refresh after the start settle.
    await waitFor(() => expect(screen.getByTestId('sync-state').textContent).toBe('Synced'));
    await new Promise((r) => setTimeout(r, 1_500));

    const before = { ...counts, figure: figure.textContent };
    await new Promise((r) => setTimeout(r, 3_200));
    expect(figure.textContent).not.toBe(before.figure);
    expect(counts.picker - before.picker).toBeLessThanOrEqual(1);
    expect(counts.rows).toBe(before.rows);
    // The screen renders again on focus; the picker's inputs are the same, so its rows stay.
    act(() => void window.dispatchEvent(new Event('focus')));
    expect(counts.picker).toBeGreaterThan(before.picker);
    expect(counts.rows).toBe(before.rows);

    let hidden = true;
    const visibility = vi.spyOn(document, 'visibilityState', 'get').mockImplementation(() => (hidden ? 'hidden' : 'visible'));
    act(() => void document.dispatchEvent(new Event('visibilitychange')));
    const frozen = figure.textContent;
    await new Promise((r) => setTimeout(r, 2_200));
    expect(figure.textContent).toBe(frozen);
    // Shown again, the figure catches up at once.
    hidden = false;
    act(() => void document.dispatchEvent(new Event('visibilitychange')));
    expect(figure.textContent).not.toBe(frozen);
    visibility.mockRestore();
    await stopAnyTimer();
  }, 30_000);
});
