// The global shortcuts in a Wayland session whose desktop portal serves them: the
// real portal frontend with a stand-in backend (shortcuts_portal.py). Both
// shortcuts are bound through it, a recorded change binds them again, a trigger
// the desktop refuses is reported as taken (the old one bound again), and the
// desktop's activations open the popover and stop the timer, as X grabs do.
// Started by run.sh with ZORVANTO_TEST_SESSION=wayland ZORVANTO_TEST_PORTAL=shortcuts.
import assert from 'node:assert/strict';
import {
  driver, entries, run, scenario, signIn, sleep, startApp, startTimer, step, stored, tryRun, until, xdotool,
} from './harness.mjs';

const standIn = (method, ...args) =>
  run('gdbus', [
    'call', '--session', '--dest', 'org.freedesktop.impl.portal.desktop.zorvantotest',
    '--object-path', '/org/zorvanto/test', '--method', `org.zorvanto.test.Shortcuts.${method}`, ...args,
  ]);
// The live session's shortcuts, {id: trigger}; gdbus prints ('{...}',).
const bound = () => JSON.parse(standIn('Bound').trim().slice(2, -3));
const boundAs = (want) => () => {
  const now = bound();
  return JSON.stringify(now) === JSON.stringify(want) ? now : null;
};

const liveSession = () => standIn('Session').trim().slice(2, -3);
const REMIND_SWITCH = "Remind me when I'm working without a timer";

const popover = () => tryRun('xdotool', ['search', '--onlyvisible', '--name', '^Zorvanto$'])?.trim() || null;
const focused = () => tryRun('xdotool', ['getwindowfocus', 'getwindowname'])?.trim() === 'Zorvanto';

const OPEN_RECORDER = "button[aria-label='Open Zorvanto']";
const recorderText = () => driver.execute(`return document.querySelector("${OPEN_RECORDER}")?.textContent ?? null`);
const alertText = () => driver.execute("return document.querySelector('[role=alert]')?.textContent ?? null");
const storedShortcut = () =>
  driver.execute("return JSON.parse(localStorage.getItem('zorvanto.prefs.v1') ?? '{}').shortcutOpen ?? null");

async function record(keys) {
  await driver.click(await driver.waitFor(OPEN_RECORDER));
  await until(async () => (await recorderText()) === 'Type a shortcut…', 'recording');
  await until(boundAs({}), 'the shortcuts released while recording');
  xdotool('key', keys);
}

await scenario(async () => {
  await startApp();
  await until(
    boundAs({ 'open-popover': 'CTRL+ALT+LOGO+t', 'toggle-timer': 'CTRL+ALT+LOGO+s' }),
    'both shortcuts bound through the portal',
  );
  step('both default shortcuts bound through the portal: CTRL+ALT+LOGO+t, CTRL+ALT+LOGO+s');

  // The open shortcut toggles: close the popover first where the start left it shown.
  if (popover()) {
    standIn('Activate', 'open-popover');
    await until(() => !popover(), 'the open shortcut to close the popover');
  }
  standIn('Activate', 'open-popover');
  await until(() => popover() && focused(), 'the open shortcut to open the popover');
  step('the portal activated the open shortcut: the popover is open and focused');

  const search = await signIn();
  const before = await entries();
  await startTimer(search);
  await until(stored(before.count + 1, 1), 'the started entry in the backend');
  standIn('Activate', 'toggle-timer');
  await until(stored(before.count + 1, 0), 'the toggle shortcut to stop the timer');
  step('the portal activated the toggle shortcut: the page stopped the timer');

  await driver.click(await driver.waitFor("//button[@aria-label='Settings']"));
  // Another preference sends the same shortcuts again: they keep their session.
  const session = liveSession();
  const remindStored = () =>
    driver.execute("return JSON.parse(localStorage.getItem('zorvanto.prefs.v1') ?? '{}').remindEnabled ?? true");
  const remind = await remindStored();
  await driver.click(await driver.waitFor(`//button[@role='switch' and @aria-label="${REMIND_SWITCH}"]`));
  await until(async () => (await remindStored()) !== remind, 'the reminder setting to change');
  await sleep(1000);
  assert.equal(liveSession(), session, 'the unchanged shortcuts are not bound again');
  step('another preference changed: the shortcuts keep their portal session');

  await record('ctrl+alt+super+y');
  await until(async () => (await recorderText()) === 'Ctrl+Alt+Super+Y', 'the recorder to show the new shortcut');
  await until(
    boundAs({ 'open-popover': 'CTRL+ALT+LOGO+y', 'toggle-timer': 'CTRL+ALT+LOGO+s' }),
    'the new open shortcut bound',
  );
  step('recorded Ctrl+Alt+Super+Y: bound again through the portal as CTRL+ALT+LOGO+y');

  standIn('Refuse', 'CTRL+ALT+LOGO+u');
  await record('ctrl+alt+super+u');
  await until(
    async () => (await alertText()) === 'Another app already uses that shortcut. Try a different one.',
    'the refusal to show as taken',
  );
  assert.equal(await recorderText(), 'Ctrl+Alt+Super+Y', 'the recorder keeps the old shortcut');
  assert.equal(await storedShortcut(), 'Control+Alt+Super+KeyY', 'the old shortcut stays stored');
  await until(
    boundAs({ 'open-popover': 'CTRL+ALT+LOGO+y', 'toggle-timer': 'CTRL+ALT+LOGO+s' }),
    'the old open shortcut bound again',
  );
  step('the portal refused CTRL+ALT+LOGO+u: shown as taken, CTRL+ALT+LOGO+y bound again');

  // The re-bound shortcut works as the first one did: it closes the open popover and opens it.
  standIn('Activate', 'open-popover');
  await until(() => !popover(), 'the open shortcut to close the popover');
  standIn('Activate', 'open-popover');
  await until(() => popover() && focused(), 'the open shortcut to open the popover again');
  step('the re-bound open shortcut closes and opens the popover');
  console.log('whole app: all checks passed');
});
