// The global shortcuts on KDE Plasma: the real compositor (kwin_wayland, which holds the
// keys in its kglobalaccel), the real portal frontend and KDE's portal backend, keys
// pressed into kwin as a keyboard would. Both shortcuts are bound, a press reaches the
// program from no X11 window, a recorded shortcut replaces the old one, the program keeps
// one KDE component across restarts, and the shortcuts come back after the portal restarts.
// Started by run.sh with ZORVANTO_TEST_SESSION=wayland ZORVANTO_TEST_PORTAL=kde
// ZORVANTO_TEST_WM=none ZORVANTO_TEST_TRAY=none; the scenario owns the portal frontend.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { existsSync, openSync, readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import {
  driver, entries, hidePopover, invokeShell, run, scenario, signIn, startTimer, step, stored, tryRun,
  until, wrapper, xdotool,
} from './harness.mjs';

const work = process.env.ZORVANTO_TEST_WORK;
const fakeKeys = join(dirname(process.env.ZORVANTO_APP), 'tests/kde/kde_fake_keys');
const press = (keys) => run(fakeKeys, [keys]);

// kglobalaccel, asked on the session bus. Keys are Qt key codes with Qt's modifier bits.
const gdbus = (path, method, ...args) =>
  run('gdbus', ['call', '--session', '--dest', 'org.kde.kglobalaccel', '--object-path', path, '--method', method, ...args]);
const SUPER_CTRL_ALT = 0x10000000 | 0x04000000 | 0x08000000;
const holders = (letter) =>
  [...gdbus('/kglobalaccel', 'org.kde.KGlobalAccel.getGlobalShortcutsByKey',
    String(SUPER_CTRL_ALT | letter.toUpperCase().charCodeAt(0))).matchAll(/\('([^']*)', '([^']*)', '([^']*)'/g)]
    .map(([, id, name, component]) => ({ id, name, component }));
// The program's shortcut for the letter: its id begins with `action`; KDE names the
// program's component after the portal session's name.
const heldBy = (letter, action, component = null) => () =>
  holders(letter).find(
    (h) => h.component.startsWith('zorvanto') && h.id.startsWith(action) && (!component || h.component === component),
  ) ?? null;
const ourComponents = () =>
  [...gdbus('/kglobalaccel', 'org.kde.KGlobalAccel.allComponents').matchAll(/'\/component\/([^']+)'/g)]
    .map(([, name]) => name)
    .filter((name) => name.startsWith('zorvanto'));

// The portal frontend, as a KDE session starts it.
const nameOwned = (name) =>
  tryRun('gdbus', ['call', '--session', '--dest', 'org.freedesktop.DBus', '--object-path', '/org/freedesktop/DBus',
    '--method', 'org.freedesktop.DBus.GetNameOwner', name]) !== null;
let portal = null;
async function startPortal() {
  const log = openSync(join(work, 'portal.log'), 'a');
  portal = spawn('/usr/libexec/xdg-desktop-portal', ['-v'], { detached: true, stdio: ['ignore', log, log] });
  await until(() => nameOwned('org.freedesktop.portal.Desktop'), 'the desktop portal');
}
async function stopPortal() {
  if (!portal) return;
  const exited = once(portal, 'exit');
  process.kill(-portal.pid, 'SIGTERM');
  await exited;
  portal = null;
  await until(() => !nameOwned('org.freedesktop.portal.Desktop'), 'the desktop portal to go');
}

// Activations of a shortcut the portal frontend received from KDE (it logs each with -v).
const activations = (id) =>
  readFileSync(join(work, 'portal.log'), 'utf8').split('\n').filter((line) => line.startsWith('XDP: Received activated ') && line.endsWith(` for ${id}`)).length;

const popover = () => tryRun('xdotool', ['search', '--onlyvisible', '--name', '^Zorvanto$'])?.trim() || null;
const OPEN = 'open-popover';
const TOGGLE = 'toggle-timer';
const HINT = 'These work from any app. Hold two of Ctrl, Alt and Super and press a key; Delete removes one.';
const OPEN_RECORDER = "button[aria-label='Open Zorvanto']";
const recorderText = () => driver.execute(`return document.querySelector("${OPEN_RECORDER}")?.textContent ?? null`);
const alertText = () => driver.execute("return document.querySelector('[role=alert]')?.textContent ?? null");
const paragraphs = () => driver.execute("return [...document.querySelectorAll('p')].map((p) => p.textContent)");

async function startApp(ready) {
  await driver.start(wrapper, ['--automation']);
  await driver.waitFor(ready, 15_000);
  // The automation session shows the popover as it attaches.
  await until(popover, 'the popover as the session attaches');
  await hidePopover();
  await until(() => !popover(), 'the popover hidden');
}

// A press of the shortcut opens the hidden popover: the key went from kwin through
// kglobalaccel and both portals to the program, with no X11 window focused.
async function opensPopover(keys, what) {
  assert.equal(popover(), null, 'the popover starts hidden');
  press(keys);
  await until(popover, what);
}

try {
  await scenario(async () => {
    await startPortal();
    await driver.waitUntilReady(10_000);
    await startApp("//button[normalize-space()='Use email and password']");

    const open = await until(heldBy('t', OPEN), 'kglobalaccel to hold Super+Ctrl+Alt+T for the program');
    const toggle = await until(heldBy('s', TOGGLE), 'kglobalaccel to hold Super+Ctrl+Alt+S for the program');
    step(`kglobalaccel holds both: ${open.component}/${open.id} "${open.name}", ${toggle.component}/${toggle.id} "${toggle.name}"`);
    const component = open.component;
    assert.equal(existsSync(join(work, 'xdg-open.log')), false, 'System Settings was not opened');

    await opensPopover('ctrl+alt+super+t', 'the open shortcut to open the popover');
    press('ctrl+alt+super+t');
    await until(() => !popover(), 'the open shortcut to close the popover');
    step('pressed into kwin: the open shortcut opens and closes the popover');

    await opensPopover('ctrl+alt+super+t', 'the popover for signing in');
    const search = await signIn();
    const before = await entries();
    await startTimer(search);
    await until(stored(before.count + 1, 1), 'the started entry in the backend');
    press('ctrl+alt+super+s');
    await until(stored(before.count + 1, 0), 'the toggle shortcut to stop the timer');
    step('pressed into kwin: the toggle shortcut stopped the timer');

    await driver.click(await driver.waitFor("//button[@aria-label='Settings']"));
    await until(async () => (await paragraphs()).includes(HINT), 'the hint that the shortcuts work from any app');
    step(`Settings: "${HINT}"`);

    // A recorded shortcut is a new one for KDE, which would keep the old keys for the old id.
    await driver.click(await driver.waitFor(OPEN_RECORDER));
    await until(async () => (await recorderText()) === 'Type a shortcut…', 'recording');
    xdotool('key', 'ctrl+alt+super+y');
    await until(async () => (await recorderText()) === 'Ctrl+Alt+Super+Y', 'the recorder to show the new shortcut');
    const recorded = await until(heldBy('y', OPEN), 'kglobalaccel to hold Super+Ctrl+Alt+Y for the program');
    assert.deepEqual(ourComponents(), [component], 'the recorded shortcut in the same KDE component');
    assert.equal(await alertText(), null, 'no message under the recorder');
    await hidePopover();
    await until(() => !popover(), 'the popover hidden');
    // The old keys, then the new: an activation of the old one would reach the portal
    // (which logs each) before the new one's, and the new one would close the popover.
    const oldActivations = activations(open.id);
    press('ctrl+alt+super+t');
    await opensPopover('ctrl+alt+super+y', 'the recorded shortcut to open the popover');
    assert.equal(activations(open.id), oldActivations, 'no activation of the old open shortcut');
    step('recorded Super+Ctrl+Alt+Y: kglobalaccel holds it, it opens the popover, Super+Ctrl+Alt+T no longer does');

    // The user gives the open shortcut another key in System Settings, as its shortcuts
    // page does.
    await hidePopover();
    await until(() => !popover(), 'the popover hidden');
    gdbus('/kglobalaccel', 'org.kde.KGlobalAccel.setForeignShortcut',
      `['${component}', '${recorded.id}', '${component}', '${recorded.name}']`, `[${SUPER_CTRL_ALT | 0x4b}]`);
    await until(heldBy('k', OPEN, component), 'kglobalaccel to hold Super+Ctrl+Alt+K for the program');
    await opensPopover('ctrl+alt+super+k', 'the key set in System Settings to open the popover');
    step('System Settings gave the open shortcut Super+Ctrl+Alt+K: it opens the popover');

    // The program again: the same component, and the shortcuts it had.
    await invokeShell('quit_app').catch(() => {}); // the program may end before it answers
    await until(() => existsSync(process.env.ZORVANTO_APP_STATUS), 'the program to end');
    await driver.stop();
    await startApp("input[aria-label='Search projects and tasks']");
    await until(heldBy('k', OPEN, component), 'kglobalaccel to keep Super+Ctrl+Alt+K after the restart');
    await until(heldBy('s', TOGGLE, component), 'kglobalaccel to hold Super+Ctrl+Alt+S after the restart');
    assert.deepEqual(ourComponents(), [component], 'one KDE component for the program');
    await opensPopover('ctrl+alt+super+k', 'the key set in System Settings after the restart');
    await hidePopover();
    await until(() => !popover(), 'the popover hidden');
    step(`program restarted: still the one component ${JSON.stringify(ourComponents())}, the key set in System Settings works`);

    // The portal restarts: the program binds again, on its own.
    const requestsBefore = readFileSync(join(work, 'portal-backend.log'), 'utf8').split('\n')
      .filter((line) => line.includes('CreateSession called')).length;
    await stopPortal();
    await startPortal();
    await opensPopover('ctrl+alt+super+k', 'the open shortcut after the portal restarted');
    assert.deepEqual(ourComponents(), [component], 'still one KDE component');
    // KDE still held the session of our name that the old portal opened: it refused the
    // first request after the restart, and the portal closed that session with the refusal.
    const requests = readFileSync(join(work, 'portal-backend.log'), 'utf8').split('\n')
      .filter((line) => line.includes('CreateSession called')).length - requestsBefore;
    const failures = readFileSync(join(work, 'portal-backend.log'), 'utf8').split('\n')
      .filter((line) => /fail|wrong/i.test(line));
    step(`portal restarted: bound again as the same component with ${requests} CreateSession request(s); KDE logged ${JSON.stringify(failures)}`);
    console.log('whole app: all checks passed');
  });
} finally {
  await stopPortal().catch(() => {});
}
