// The global shortcuts while the popover is open and focused: the open shortcut
// closes it and opens it again, the toggle shortcut leaves it open with its
// screen as it was; neither unmaps and maps it within one press. A real focus
// loss (another window taking the focus) still hides it.
// Started by run.sh: SCENARIO WEBDRIVER_PORT APP_WRAPPER ARTIFACT_DIR
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { driver, plug, scenario, signIn, sleep, startApp, step, tryRun, until, xdotool } from './harness.mjs';

const popoverId = () => xdotool('search', '--name', '^Zorvanto$').trim().split(/\s+/)[0];

function mapped(id) {
  return /Map State: IsViewable/.test(tryRun('xwininfo', ['-id', id]) ?? '');
}
const focused = (id) => tryRun('xdotool', ['getwindowfocus'])?.trim() === id;

// Counts the window's unmaps and maps while `body` runs.
async function mapChanges(id, body) {
  const xev = spawn('xev', ['-id', id, '-event', 'structure'], { stdio: ['ignore', 'pipe', 'ignore'] });
  let log = '';
  xev.stdout.on('data', (chunk) => (log += chunk));
  await sleep(300); // xev has selected the events
  await body();
  await sleep(700); // a hide on the focus loss and a show after it have both happened
  xev.kill();
  await new Promise((resolve) => xev.once('exit', resolve));
  return { unmaps: log.match(/^UnmapNotify/gm)?.length ?? 0, maps: log.match(/^MapNotify/gm)?.length ?? 0 };
}

// A click on the plug beside its glyph opens or closes the popover.
function clickPlug() {
  const item = plug();
  xdotool('mousemove', String(item.x + item.width - 3), String(item.y + item.height / 2), 'sleep', '0.2', 'click', '1');
}

async function openAndFocused(id) {
  if (mapped(id) && !focused(id)) {
    clickPlug();
    await until(() => !mapped(id), 'the popover to close');
    await sleep(600); // a second click sooner would be a double click
  }
  if (!mapped(id)) clickPlug();
  await until(() => mapped(id) && focused(id), 'the popover open and focused');
}

await scenario(async () => {
  await startApp();
  await signIn();
  const id = popoverId();
  await openAndFocused(id);

  // The open shortcut closes the open popover, in one unmap.
  let changes = await mapChanges(id, () => xdotool('key', 'ctrl+alt+super+t'));
  assert.equal(mapped(id), false, 'the open shortcut closes the open popover');
  assert.deepEqual(changes, { unmaps: 1, maps: 0 }, 'one unmap and no map for the press');
  step(`open shortcut on the open popover: closed (${JSON.stringify(changes)})`);

  changes = await mapChanges(id, () => xdotool('key', 'ctrl+alt+super+t'));
  await until(() => focused(id), 'the reopened popover to take the focus');
  assert.deepEqual(changes, { unmaps: 0, maps: 1 }, 'the open shortcut opens the closed popover');
  step('open shortcut on the closed popover: open and focused');

  // The toggle shortcut leaves the popover and its screen alone: no focus loss
  // reached the page, which would have left Settings.
  await driver.click(await driver.waitFor("//button[@aria-label='Settings']"));
  await driver.waitFor("//button[@aria-label='Back']");
  // An X11 session: the plain hint, no word of needing an X11 window focused.
  const paragraphs = await driver.execute("return [...document.querySelectorAll('p')].map((p) => p.textContent)");
  assert.ok(paragraphs.some((p) => p.startsWith('These work from any app.')), 'the hint says they work from any app');
  assert.ok(!paragraphs.some((p) => p.includes('X11 window')), 'no note about X11 windows');
  changes = await mapChanges(id, () => xdotool('key', 'ctrl+alt+super+s'));
  assert.deepEqual(changes, { unmaps: 0, maps: 0 }, 'the toggle shortcut neither hides nor shows the popover');
  assert.ok(mapped(id) && focused(id), 'the popover stays open and focused');
  const settingsShown = await driver.execute("return document.querySelector('button[aria-label=Back]') !== null");
  assert.ok(settingsShown, 'Settings is still shown after the toggle shortcut');
  step('toggle shortcut: the popover stays open on Settings');

  // Another window taking the focus still closes it.
  const other = spawn('xmessage', ['-geometry', '+600+400', 'focus'], { stdio: 'ignore' });
  try {
    await until(() => !mapped(id), 'a real focus loss to close the popover');
  } finally {
    other.kill();
  }
  step('another window took the focus: the popover closed');
  console.log('whole app: all checks passed');
});
