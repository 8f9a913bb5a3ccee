// Keys in the popover as a Linux desktop delivers them, pressed with xdotool on
// the real binary: Ctrl+. stops the running timer (the entry ends in the
// backend), GTK's emoji chooser takes neither Ctrl+. nor Ctrl+; from the note
// field, and the shortcut recorder records combinations with Super, which the
// shell then registers.
// Usage: keys.mjs WEBDRIVER_PORT APP_WRAPPER ARTIFACT_DIR (started by run.sh)
import assert from 'node:assert/strict';
import {
  desktop, driver, entries, project, running, scenario, shot, signIn, sleep, startApp, startTimer, step, stored, tryRun, until,
  xdotool,
} from './harness.mjs';

const popoverWindow = () => tryRun('xdotool', ['search', '--onlyvisible', '--name', '^Zorvanto$'])?.trim() || null;

// xdotool sends keys to the focused window, so the popover must hold the focus.
async function focusPopover() {
  const id = await until(popoverWindow, 'the popover window');
  xdotool('windowactivate', '--sync', id);
  await until(() => tryRun('xdotool', ['getwindowfocus', 'getwindowname'])?.trim() === 'Zorvanto', 'the popover focused');
}

// Keys the page itself received; a key the emoji chooser took never arrives.
const seenKeys = () => driver.execute('return window.keysSeen.join(" ")');
async function pageReceives(key) {
  xdotool('key', key);
  return until(async () => (await seenKeys()).split(' ').includes(key), `the page to receive "${key}"`, 3_000);
}

const storedShortcut = () =>
  driver.execute("return JSON.parse(localStorage.getItem('zorvanto.prefs.v1') ?? '{}').shortcutOpen ?? null");

const OPEN_RECORDER = "button[aria-label='Open Zorvanto']";
const recorderText = () => driver.execute(`return document.querySelector("${OPEN_RECORDER}")?.textContent ?? null`);

async function record(keys, label) {
  await driver.click(await driver.waitFor(OPEN_RECORDER));
  await until(async () => (await recorderText()) === 'Type a shortcut…', 'recording');
  xdotool('key', keys);
  await until(async () => (await recorderText()) === label, `the recorder to show ${label}`, 3_000);
}

await scenario(async () => {
  await startApp();
  const search = await signIn();
  await focusPopover();
  await driver.execute(
    "window.keysSeen = []; window.addEventListener('keydown', (e) => window.keysSeen.push(e.key), true);",
  );

  // The picker's keyboard highlight reaches a screen reader: the row the arrow
  // moved to is the focused, selected option, while the caret stays in the field.
  xdotool('type', 'Website');
  await driver.waitFor(`//button[.//span[normalize-space()='${project}']]`);
  xdotool('key', 'Down');
  const focusedRow = await until(() => {
    const seen = desktop('focused')?.trim();
    return seen?.includes(project) ? seen : null;
  }, 'the highlighted row as the focused accessible').catch((error) => {
    throw new Error(`${error.message}; focused: "${desktop('focused')?.trim()}"`);
  });
  assert.equal(focusedRow, `list item\t${project}\tselected`);
  xdotool('key', 'Escape'); // clears the search
  await until(async () => (await driver.execute('return document.activeElement.value')) === '', 'an empty search');
  step(`Down in the picker: the screen reader's focus is "${focusedRow.replace(/\t/g, ' | ')}"`);

  // A running timer, and the note field focused.
  const before = await entries();
  await startTimer(search);
  await until(stored(before.count + 1, 1), 'the started entry in the backend');
  const hint = await driver.execute("return document.querySelector('kbd')?.textContent ?? null");
  assert.equal(hint, 'Ctrl+.', 'the stop button names the key that stops');
  const NOTE = "input[aria-label='Note for the running timer']";
  await driver.click(await driver.waitFor(NOTE));
  const noteText = () => driver.execute(`return document.querySelector("${NOTE}")?.value ?? null`);

  // Ctrl+; leaves the keys with the page: what is typed next lands in the note.
  xdotool('key', 'ctrl+semicolon');
  await sleep(300);
  xdotool('type', 'ok');
  await until(async () => (await noteText()) === 'ok', 'the note to read "ok"', 3_000)
    .catch((error) => {
      shot('emoji-chooser');
      throw error;
    });
  step('Ctrl+; in the note field: no emoji chooser, the typing reached the note');

  // Ctrl+. from the note field stops the timer, and the page keeps the keys.
  xdotool('key', 'ctrl+period');
  await until(async () => !(await running()), 'Ctrl+. to stop the timer', 5_000);
  const ended = await until(stored(before.count + 1, 0), 'the stopped entry in the backend');
  assert.notEqual(ended.latest.ended_at, null);
  await pageReceives('x');
  step(`Ctrl+. stopped the timer (ended ${ended.latest.ended_at}); no emoji chooser`);

  // The recorder takes Super from the real key presses.
  await driver.click(await driver.find("//button[@aria-label='Settings']"));
  await record('ctrl+super+k', 'Ctrl+Super+K');
  assert.equal(await storedShortcut(), 'Control+Super+KeyK');
  step('recorded Ctrl+Super+K, stored as Control+Super+KeyK');

  // The shell registered it: hidden, the popover comes back with it.
  xdotool('key', 'Escape'); // Settings → main view
  xdotool('key', 'Escape'); // hides the popover
  await until(() => popoverWindow() === null, 'the popover to hide');
  xdotool('key', 'ctrl+super+k');
  await until(popoverWindow, 'Ctrl+Super+K to open the popover');
  step('Ctrl+Super+K opens the popover');

  // The default, with three modifiers, can be typed back.
  await focusPopover();
  await driver.click(await driver.waitFor("//button[@aria-label='Settings']"));
  await record('ctrl+alt+super+t', 'Ctrl+Alt+Super+T');
  assert.equal(await storedShortcut(), 'Control+Alt+Super+KeyT');
  step('recorded Ctrl+Alt+Super+T back, stored as Control+Alt+Super+KeyT');
  console.log('whole app: all checks passed');
});
