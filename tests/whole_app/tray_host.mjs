// The status item and the tray that hosts it: a tray that starts after the
// application, and one that restarts, get the icon docked; on a tray without an
// ARGB visual the pixels around the pill are the tray's own; a double click on
// the glyph toggles the timer once.
// Run with ZORVANTO_TEST_TRAY=none: the scenario starts and restarts its own tray.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import {
  desktop, driver, entries, plug, running, runningPill, scenario, showsPlay, signIn, sleep, startTimer, step,
  stored, tryRun, until, wrapper, xdotool,
} from './harness.mjs';

// A dark panel, as most are; trayer offers no ARGB visual.
let tray = null;
function startTray() {
  tray = spawn(
    'trayer',
    ['--edge', 'top', '--align', 'right', '--widthtype', 'request', '--height', '24', '--transparent', 'true',
      '--alpha', '0', '--tint', '0x202020', '--SetDockType', 'true'],
    { stdio: 'ignore' },
  );
}
async function stopTray() {
  const exited = once(tray, 'exit');
  tray.kill('SIGTERM');
  await exited;
  tray = null;
}

function trayWindow() {
  const ids = (tryRun('xdotool', ['search', '--onlyvisible', '--class', 'trayer']) ?? '').split(/\s+/).filter(Boolean);
  for (const id of ids) {
    const v = Object.fromEntries(xdotool('getwindowgeometry', '--shell', id).trim().split('\n').map((l) => l.split('=')));
    if (+v.WIDTH > 20) return { x: +v.X, y: +v.Y, width: +v.WIDTH, height: +v.HEIGHT };
  }
  return null;
}

// The paused pill inside the tray's window, or null.
function docked() {
  const t = trayWindow();
  const p = plug();
  const inside = t && p && p.x >= t.x && p.x + p.width <= t.x + t.width && p.y >= t.y && p.y + p.height <= t.y + t.height;
  return inside && showsPlay(p) ? { item: p, tray: t } : null;
}

const pixel = (x, y) => desktop('pixel', String(x), String(y)).trim();

// Wake-ups of the application's main thread (voluntary context switches).
const appPid = () => readFileSync(process.env.ZORVANTO_APP_PID, 'utf8').trim();
const wakeups = () => +/voluntary_ctxt_switches:\s+(\d+)/.exec(readFileSync(`/proc/${appPid()}/status`, 'utf8'))[1];

// A slow double click: the second click comes after the page has answered the
// first, so a second toggle would show as a new entry.
const gtkConfig = join(process.env.XDG_CONFIG_HOME, 'gtk-3.0');
mkdirSync(gtkConfig, { recursive: true });
writeFileSync(join(gtkConfig, 'settings.ini'), '[Settings]\ngtk-double-click-time=10000\n');

try {
  await scenario(async () => {
    await driver.waitUntilReady(10_000);
    await driver.start(wrapper, ['--automation']);
    await driver.waitFor("//button[normalize-space()='Use email and password']", 15_000);
    assert.equal(docked(), null, 'no tray yet');

    // A tray that starts after the application.
    startTray();
    let { item, tray: host } = await until(docked, 'the icon in a tray started after the application');
    step(`docked in a tray started later: pill ${item.width}x${item.height} at ${item.x},${item.y}`);

    // The pill's corners and the rows above and below it show the tray.
    const panel = pixel(host.x, host.y);
    for (const [x, y] of [[item.x, item.y], [item.x + item.width - 1, item.y + item.height - 1]]) {
      assert.equal(pixel(x, y), panel, `the pixel at ${x},${y} beside the pill is the tray's ${panel}`);
    }
    step(`beside the pill: ${panel}, as the tray`);

    // Docked, the application has nothing to poll for: a poll twice a second
    // shows as four wake-ups a second or more.
    const before = wakeups();
    await sleep(5000);
    const rate = (wakeups() - before) / 5;
    step(`main thread wake-ups while docked and idle: ${rate.toFixed(1)} a second`);
    assert.ok(rate < 2, `the main thread woke ${rate} times a second with nothing to do`);

    // The tray restarts.
    await stopTray();
    await until(() => docked() === null, 'the tray to go');
    startTray();
    ({ item } = await until(docked, 'the icon in the restarted tray'));
    assert.equal(pixel(item.x, item.y), panel, 'the tray behind the pill after the restart');
    step('docked again after the tray restarted');

    // A double click on the glyph of the running pill stops the timer once.
    const search = await signIn();
    const start = await entries();
    await startTimer(search);
    await until(stored(start.count + 1, 1), 'the started entry');
    const pill = await runningPill(item, 'the running pill');
    const glyph = [String(pill.x + 9), String(pill.y + Math.round(pill.height / 2))];
    xdotool('mousemove', ...glyph, 'sleep', '0.2', 'click', '1');
    const clicked = Date.now();
    await until(stored(start.count + 1, 0), 'the first click to stop the timer');
    await until(() => showsPlay(plug()), 'the paused pill');
    assert.ok(Date.now() - clicked < 8000, 'the stop came within the double-click time');
    xdotool('click', '1');
    await sleep(2000); // a second toggle would have continued the timer by now
    const after = await entries();
    assert.deepEqual([after.count, after.open], [start.count + 1, 0], 'one stop, no start');
    assert.equal(await running(), false, 'the page shows no running timer');
    step('a double click on the glyph stopped the timer once');
    console.log('whole app: all checks passed');
  });
} finally {
  if (tray) await stopTray();
}
