// The global shortcuts in a Wayland session whose desktop portal serves them: the
// real portal frontend with a stand-in backend (shortcuts_portal.py). Both
// shortcuts are bound through it, a recorded change binds them again, a trigger
// the desktop refuses is reported as taken (the old one bound again), and the
// desktop's activations open the popover and stop the timer, as X grabs do. A desktop
// that answers with none of our shortcuts leaves them to X grabs, and Settings says so.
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

// The portal's ids name the trigger too, as KDE Plasma needs.
const OPEN_T = 'open-popover-ctrl-alt-logo-t';
const OPEN_Y = 'open-popover-ctrl-alt-logo-y';
const TOGGLE_S = 'toggle-timer-ctrl-alt-logo-s';

const liveSession = () => standIn('Session').trim().slice(2, -3);
const NOTE =
  'On this desktop these reach Zorvanto only while one of its windows or another X11 window has focus. Hold two of Ctrl, Alt and Super and press a key; Delete removes one.';
const HINT = 'These work from any app. Hold two of Ctrl, Alt and Super and press a key; Delete removes one.';
const paragraphs = () => driver.execute("return [...document.querySelectorAll('p')].map((p) => p.textContent)");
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
    boundAs({ [OPEN_T]: 'CTRL+ALT+LOGO+t', [TOGGLE_S]: 'CTRL+ALT+LOGO+s' }),
    'both shortcuts bound through the portal',
  );
  step('both default shortcuts bound through the portal: CTRL+ALT+LOGO+t, CTRL+ALT+LOGO+s');

  // The open shortcut toggles: close the popover first where the start left it shown.
  if (popover()) {
    standIn('Activate', OPEN_T);
    await until(() => !popover(), 'the open shortcut to close the popover');
  }
  standIn('Activate', OPEN_T);
  await until(() => popover() && focused(), 'the open shortcut to open the popover');
  step('the portal activated the open shortcut: the popover is open and focused');

  const search = await signIn();
  const before = await entries();
  await startTimer(search);
  await until(stored(before.count + 1, 1), 'the started entry in the backend');
  standIn('Activate', TOGGLE_S);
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
    boundAs({ [OPEN_Y]: 'CTRL+ALT+LOGO+y', [TOGGLE_S]: 'CTRL+ALT+LOGO+s' }),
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
    boundAs({ [OPEN_Y]: 'CTRL+ALT+LOGO+y', [TOGGLE_S]: 'CTRL+ALT+LOGO+s' }),
    'the old open shortcut bound again',
  );
  step('the portal refused CTRL+ALT+LOGO+u: shown as taken, CTRL+ALT+LOGO+y bound again');

  // The re-bound shortcut works as the first one did: it closes the open popover and opens it.
  standIn('Activate', OPEN_Y);
  await until(() => !popover(), 'the open shortcut to close the popover');
  standIn('Activate', OPEN_Y);
  await until(() => popover() && focused(), 'the open shortcut to open the popover again');
  step('the re-bound open shortcut closes and opens the popover');

  // A desktop that answers with none of ours does not hold them: X grabs do, which reach
  // the program only while an X11 window has the focus, and Settings says that; nothing is
  // reported as taken.
  const cases = [
    { answer: 'nothing', keys: 'ctrl+alt+super+i', label: 'Ctrl+Alt+Super+I' },
    { answer: 'others', keys: 'ctrl+alt+super+o', label: 'Ctrl+Alt+Super+O' },
  ];
  // A popover that lost the focus went back to its main view.
  const openSettings = async () => {
    if ((await recorderText()) === null) await driver.click(await driver.waitFor("//button[@aria-label='Settings']"));
  };
  for (const { answer, keys, label } of cases) {
    standIn('Answer', answer);
    await openSettings();
    await record(keys);
    await until(async () => (await recorderText()) === label, `the recorder to show ${label} (${answer})`);
    await until(async () => (await paragraphs()).includes(NOTE), `the focus-only note (${answer})`);
    assert.equal(await alertText(), null, `no message under the recorder (${answer})`);
    xdotool('key', keys);
    await until(() => !popover(), `the X grab of ${label} to close the popover (${answer})`);
    xdotool('key', keys);
    await until(() => popover() && focused(), `the X grab of ${label} to open the popover (${answer})`);
    step(`the portal answered ${answer === 'nothing' ? 'with no shortcuts' : 'with none of ours'}: ${label} is an X grab, Settings shows the focus-only note`);
  }
  standIn('Answer', 'all');
  await openSettings();
  await record('ctrl+alt+super+y');
  await until(
    boundAs({ [OPEN_Y]: 'CTRL+ALT+LOGO+y', [TOGGLE_S]: 'CTRL+ALT+LOGO+s' }),
    'both bound through the portal again',
  );
  await until(async () => (await paragraphs()).includes(HINT), 'the hint that they work from any app');
  standIn('Activate', OPEN_Y);
  await until(() => !popover(), 'the portal-bound open shortcut to close the popover');
  step('the portal binds them again: Settings says they work from any app');
  console.log('whole app: all checks passed');
});
