// The whole application on a virtual desktop: the page driven through
// WebDriver, the status item and its menu through xdotool, what they show read
// back from the screen (window sizes, the accessibility bus, the pill's and the
// tooltip's pixels) and what the page stored read back from the backend.
// Started by run.sh, which owns the desktop and the backend.
// Usage: whole_app.mjs WEBDRIVER_PORT APP_WRAPPER ARTIFACT_DIR
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import {
  clickItem, closeMenu, closeUp, entries, openMenu, plug, project, running, runningPill, scenario, shot,
  showsPlay, signIn, sleep, startApp, startTimer, step, stored, tooltip, until, xdotool,
} from './harness.mjs';

// The page takes toggles closer together than this for one press seen twice.
const TOGGLE_GUARD_MS = 1500;

await scenario(async () => {
  // Before sign-in: the paused pill and the no-timer tooltip.
  const paused = await startApp();
  closeUp('pill-paused', paused);
  const idleTip = await tooltip('tooltip-no-timer');
  assert.match(idleTip, /no timer running/, `tooltip before sign-in: "${idleTip}"`);
  step(`paused pill ${paused.width}x${paused.height}, tooltip "${idleTip}"`);

  // Sign in with the password.
  const search = await signIn();
  step('signed in');

  // Start a timer from the picker.
  const before = await entries();
  assert.equal(before.open, 0, 'no timer runs in the seeded data');
  await startTimer(search);
  const started = await until(stored(before.count + 1, 1), 'the started entry in the backend');
  const wide = await runningPill(paused, 'the running pill');
  shot('main-running');
  closeUp('pill-running', wide);
  const runTip = await tooltip('tooltip-running');
  assert.match(runTip, /Website redesign\W+Design\W+\d+:\d\d:\d\d/, `tooltip while running: "${runTip}"`);
  let menu = await openMenu();
  shot('menu-running');
  assert.equal(menu[0].name, 'Stop timer');
  assert.deepEqual(
    menu.slice(1).map((i) => i.name),
    ['Open Zorvanto', 'Go to Timesheet', 'Start at login', 'Quit Zorvanto'],
  );
  await closeMenu();
  step(`running: pill ${wide.width}x${wide.height} with the stop glyph, tooltip "${runTip}", menu "${menu[0].name}"`);

  // The toggle shortcut stops it; the menu offers to continue.
  const stopPressed = Date.now();
  xdotool('key', 'ctrl+alt+super+s');
  await until(async () => !(await running()), 'the shortcut to stop the timer');
  await until(stored(before.count + 1, 0), 'the stopped entry in the backend');
  const stoppedTip = await until(async () => {
    const text = await tooltip('tooltip-stopped');
    return /no timer running/.test(text) ? text : null;
  }, 'the no-timer tooltip after the stop');
  await until(() => showsPlay(plug()), 'the paused pill after the stop');
  menu = await openMenu();
  shot('menu-stopped');
  assert.equal(menu[0].name, `Continue ${project}`);
  step(`stopped by the shortcut: tooltip "${stoppedTip}", menu "${menu[0].name}"`);

  // The menu's continue item starts it again: a second toggle, so not within the
  // page's guard after the first (the steps above take about as long).
  await sleep(Math.max(0, stopPressed + TOGGLE_GUARD_MS + 500 - Date.now()));
  clickItem(menu, `Continue ${project}`);
  await until(running, 'the continue item to start the timer');
  const continued = await until(stored(before.count + 2, 1), 'the continued entry in the backend');
  assert.equal(continued.latest.ended_at, null, 'the newest entry is the running one');
  assert.equal(continued.latest.project_id, started.latest.project_id, 'continued on the same project');
  const again = await runningPill(paused, 'the running pill after continue');
  menu = await openMenu();
  assert.equal(menu[0].name, 'Stop timer');
  await closeMenu();
  const againTip = await tooltip('tooltip-continued');
  assert.match(againTip, /Website redesign\W+Design/, `tooltip after continue: "${againTip}"`);
  step(`continued from the menu: pill ${again.width}x${again.height} with the stop glyph, tooltip "${againTip}"`);

  // Quit ends the process with status 0.
  menu = await openMenu();
  clickItem(menu, 'Quit Zorvanto');
  const statusFile = process.env.ZORVANTO_APP_STATUS;
  const status = await until(
    () => (existsSync(statusFile) ? readFileSync(statusFile, 'utf8').trim() : null),
    'the application to end',
  );
  assert.equal(status, '0', 'exit status after quit');
  step('quit from the menu: exit status 0');
  console.log('whole app: all checks passed');
});
