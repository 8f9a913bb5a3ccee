// The whole application on a virtual desktop: the page driven through
// WebDriver, the status item and its menu through xdotool, what they show read
// back from the screen (window sizes, the accessibility bus, the pill's and the
// tooltip's pixels) and what the page stored read back from the backend.
// Started by run.sh, which owns the desktop and the backend.
// Usage: whole_app.mjs WEBDRIVER_PORT APP_WRAPPER ARTIFACT_DIR
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { WebDriver } from '../smoke/webdriver.mjs';

const [port, wrapper, artifacts] = process.argv.slice(2);
const here = new URL('.', import.meta.url).pathname;
const appName = 'zorvanto-automation'; // the plug's window name
const project = 'Website redesign · Design';
const driver = new WebDriver(port);

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const run = (cmd, args) => execFileSync(cmd, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
const tryRun = (cmd, args) => {
  try {
    return run(cmd, args);
  } catch {
    return null;
  }
};
const xdotool = (...args) => run('xdotool', args);
const desktop = (...args) => tryRun('/usr/bin/python3', [join(here, 'desktop.py'), ...args]);
const step = (text) => console.log(`whole app: ${text}`);

async function until(check, what, timeoutMs = 10_000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await sleep(100);
  }
}

// The application's visible windows named like the binary: the plug, and the
// tooltip or menu while one is open. Each as { x, y, width, height }.
function windows() {
  const found = tryRun('xdotool', ['search', '--onlyvisible', '--name', `^${appName}$`]) ?? '';
  return found
    .split(/\s+/)
    .filter(Boolean)
    .map((id) => {
      const info = xdotool('getwindowgeometry', '--shell', id).trim().split('\n');
      const v = Object.fromEntries(info.map((line) => line.split('=')));
      return { x: +v.X, y: +v.Y, width: +v.WIDTH, height: +v.HEIGHT };
    });
}

// The status item's plug window: the one in the tray along the top edge.
const plug = () => windows().find((w) => w.y < 24 && w.height <= 24) ?? null;

const centre = (box) => [String(Math.round(box.x + box.width / 2)), String(Math.round(box.y + box.height / 2))];

// The glyph zone (the left third) of the plug: how many pixels are marigold
// (the running pill's stop square) and light grey (the paused play triangle).
function glyph(item) {
  const zone = [item.x, item.y, Math.round(item.width / 3), item.height].map(String);
  const [warm, light] = (desktop('colours', ...zone) ?? '0 0').trim().split(' ').map(Number);
  return { warm, light };
}
const showsStop = (item) => item !== null && glyph(item).warm > 10;
const showsPlay = (item) => item !== null && glyph(item).warm === 0 && glyph(item).light > 10;

// The pill's width depends only on its characters (digits count as zeros), so
// a running 0:00 to 9:59 is exactly as wide as the paused 0:00: it must be the
// same size and show the running glyph.
async function runningPill(paused, what) {
  return until(() => {
    const p = plug();
    return p && p.width === paused.width && p.height === paused.height && showsStop(p) ? p : null;
  }, what);
}

function shot(name, box, scale = 1) {
  const file = join(artifacts, `${name}.png`);
  const area = box ? [box.x, box.y, box.width, box.height, scale].map(String) : [];
  assert.ok(desktop('shot', file, ...area) !== null, `screenshot ${name}`);
  return file;
}

// The pill four times enlarged, with a little of the tray around it.
const closeUp = (name, item) =>
  shot(name, { x: item.x - 4, y: 0, width: item.width + 8, height: item.y + item.height + 2 }, 4);

function pointerAway() {
  xdotool('mousemove', '5', '795');
}

// Hovers the plug and reads the tooltip that appears under it.
async function tooltip(name) {
  const item = plug();
  pointerAway();
  xdotool('mousemove', String(item.x + 2), String(item.y + item.height / 2));
  xdotool('mousemove', ...centre(item));
  const text = await until(() => {
    const tip = windows().find((w) => w.y >= item.y + item.height && w.height < 100);
    if (!tip) return null;
    // Mapped before it is drawn: read until there is text.
    const file = shot(name, tip, 3);
    return run('tesseract', [file, '-']).replace(/\s+/g, ' ').trim() || null;
  }, 'the tooltip');
  pointerAway();
  return text;
}

// Right-clicks the plug and waits for the menu: [{ x, y, name }].
async function openMenu() {
  const item = plug();
  pointerAway();
  xdotool('mousemove', ...centre(item), 'sleep', '0.1', 'click', '3');
  return until(() => {
    const out = desktop('menu');
    if (!out) return null;
    return out
      .trim()
      .split('\n')
      .map((line) => {
        const [at, name] = line.split('\t');
        const [x, y] = at.split(' ').map(Number);
        return { x, y, name };
      });
  }, 'the tray menu');
}

async function closeMenu() {
  xdotool('key', 'Escape');
  await until(() => desktop('menu') === null, 'the menu to close');
}

function clickItem(items, name) {
  const item = items.find((i) => i.name === name);
  assert.ok(item, `menu item "${name}" in ${JSON.stringify(items.map((i) => i.name))}`);
  xdotool('mousemove', String(item.x), String(item.y), 'sleep', '0.2', 'click', '1');
}

// The demo user's time entries, read from the backend as that user.
const backend = process.env.ZORVANTO_BACKEND;
const apikey = process.env.ZORVANTO_ANON_KEY;
let token = null;
async function entries() {
  if (!token) {
    const res = await fetch(`${backend}/auth/v1/token?grant_type=password`, {
      method: 'POST',
      headers: { apikey, 'content-type': 'application/json' },
      body: JSON.stringify({ email: 'demo@zorvanto.app', password: 'demo-password' }),
    });
    token = (await res.json()).access_token;
    assert.ok(token, 'a token for the demo user');
  }
  const res = await fetch(`${backend}/rest/v1/time_entries?select=id,project_id,started_at,ended_at`, {
    headers: { apikey, Authorization: `Bearer ${token}` },
  });
  assert.equal(res.status, 200);
  const rows = await res.json();
  const open = rows.filter((r) => r.ended_at === null);
  const latest = rows.toSorted((a, b) => Date.parse(b.started_at) - Date.parse(a.started_at))[0];
  return { count: rows.length, open: open.length, latest };
}
const stored = (count, open) => async () => {
  const now = await entries();
  return now.count === count && now.open === open ? now : null;
};

const running = () => driver.execute("return document.querySelector('[data-testid=running-figure]') !== null");

try {
  await driver.waitUntilReady(10_000);
  await driver.start(wrapper, ['--automation']);

  // Before sign-in: the paused pill and the no-timer tooltip.
  const paused = await until(
    () => {
      const p = plug();
      return showsPlay(p) ? p : null;
    },
    'the paused pill in the tray',
    15_000,
  );
  closeUp('pill-paused', paused);
  const idleTip = await tooltip('tooltip-no-timer');
  assert.match(idleTip, /no timer running/, `tooltip before sign-in: "${idleTip}"`);
  step(`paused pill ${paused.width}x${paused.height}, tooltip "${idleTip}"`);

  // Sign in with the password.
  await driver.click(await driver.waitFor("//button[normalize-space()='Use email and password']", 15_000));
  await driver.sendKeys(await driver.waitFor('#login-email'), 'demo@zorvanto.app');
  await driver.sendKeys(await driver.find('#login-password'), 'demo-password');
  await driver.click(await driver.find("//button[@type='submit']"));
  const search = await driver.waitFor("input[aria-label='Search projects and tasks']", 15_000);
  step('signed in');

  // Start a timer from the picker.
  const before = await entries();
  assert.equal(before.open, 0, 'no timer runs in the seeded data');
  await driver.sendKeys(search, project);
  await driver.waitFor(`//button[.//span[normalize-space()='${project}']]`);
  await driver.sendKeys(search, '\uE007'); // Enter picks the highlighted row
  await until(running, 'the running card');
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

  // The menu's continue item starts it again.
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
} catch (error) {
  tryRun('/usr/bin/python3', [join(here, 'desktop.py'), 'shot', join(artifacts, 'failure.png')]);
  throw error;
} finally {
  await driver.stop();
}
