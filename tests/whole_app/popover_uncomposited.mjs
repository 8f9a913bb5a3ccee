// The transparent popover on a screen nothing composites, with trayer and no
// window manager: its panel opens fully on the screen under the right-aligned tray,
// and once its panel shrinks (sign-in done) the margin shows no stale pixels
// and takes no clicks. A compositor started at run time gives the window back
// its whole rectangle to draw, its margin still taking no clicks (it lies over
// the tray); stopping it shapes the window to the panel once more.
// Run with ZORVANTO_TEST_WM=none. Started by run.sh: SCENARIO WEBDRIVER_PORT APP_WRAPPER ARTIFACT_DIR
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import {
  desktop, driver, frameExtents, geometry, plug, project, scenario, settledWindow, shot, sleep, startApp, step, tryRun, until, xdotool,
} from './harness.mjs';

const screenWidth = 1280;
const popoverId = () => xdotool('search', '--name', '^Zorvanto$').trim().split(/\s+/)[0];

function clickPlug() {
  const item = plug();
  xdotool('mousemove', String(item.x + item.width - 3), String(item.y + item.height / 2), 'sleep', '0.2', 'click', '1');
}

// The window's shape as "WxH+X+Y", or null while it has its whole rectangle.
const shapeOf = (id) => /Window shape extents:\s+(\S+)/.exec(tryRun('xwininfo', ['-shape', '-id', id]) ?? '')?.[1] ?? null;

function clickAt([x, y]) {
  xdotool('mousemove', String(x), String(y), 'sleep', '0.1', 'click', '1');
}

const panelRect = () =>
  driver.execute(
    "const r = document.querySelector('.poppanel').getBoundingClientRect(); return { top: r.top, bottom: r.bottom, left: r.left, right: r.right };",
  );

await scenario(async () => {
  await startApp();
  const id = popoverId();
  // Opened from the status item: placed under the tray, all of it on the screen.
  // The automation session shows the window as it attaches, and the window is
  // placed again once its page has laid out: let it settle before closing it.
  if (geometry(id).mapped) {
    await settledWindow(() => geometry(id), 'the shown popover to settle');
    clickPlug();
    await until(() => !geometry(id).mapped, 'the popover to close');
    await sleep(600); // a second click sooner would be a double click
  }
  clickPlug();
  const placed = await until(() => {
    const g = geometry(id);
    return g.mapped ? g : null;
  }, 'the popover to open');
  // Its visible panel, not the window's transparent margin, keeps to the screen.
  // The window covers only part of its page: the page's top-left on the screen.
  const opened = await panelRect();
  const border = frameExtents(id);
  const page = { x: placed.x + border.left - Math.floor(opened.left), y: placed.y + border.top - Math.floor(opened.top) };
  assert.equal(page.y + Math.floor(opened.top), placed.y, 'nothing of the window over the tray above its panel');
  const [left, right] = [page.x + opened.left, page.x + opened.right];
  assert.ok(left >= 0 && right <= screenWidth, `popover at x ${placed.x}, its panel at ${left}..${right}`);
  step(`opened at x ${placed.x}: its panel at ${left}..${right} <= ${screenWidth}`);

  // The password form makes the panel tall; the signed-in picker is shorter.
  await driver.click(await driver.waitFor("//button[normalize-space()='Use email and password']", 15_000));
  await driver.sendKeys(await driver.waitFor('#login-email'), 'demo@zorvanto.app');
  await driver.sendKeys(await driver.find('#login-password'), 'demo-password');
  const tall = await panelRect();
  await sleep(500);
  shot('tall');
  await driver.click(await driver.find("//button[@type='submit']"));
  await driver.waitFor("input[aria-label='Search projects and tasks']", 15_000);
  await driver.waitFor(`//button[.//span[normalize-space()='${project}']]`, 15_000);
  await sleep(800);
  const short = await panelRect();
  assert.ok(tall.bottom - short.bottom > 60, `the panel shrank from ${tall.bottom} to ${short.bottom}`);
  shot('short');

  // Where the tall panel was and the short one is not: the desktop, not the old
  // pixels, and a click there is not the popover's.
  const band = {
    x: page.x + Math.ceil(tall.left) + 10,
    y: page.y + Math.ceil(short.bottom) + 30,
    width: Math.floor(tall.right - tall.left) - 20,
    height: Math.floor(tall.bottom - short.bottom) - 40,
  };
  const bandColours = () => desktop('colours', ...[band.x, band.y, band.width, band.height].map(String))?.trim();
  const shown = bandColours();
  shot('band', band);
  clickPlug();
  await until(() => !geometry(id).mapped, 'the popover to close');
  await sleep(300);
  const behind = bandColours();
  assert.equal(shown, behind, 'where the panel no longer is, the screen shows what lies behind the popover');
  clickPlug();
  await until(() => geometry(id).mapped, 'the popover to open again');
  const inBand = [band.x + band.width / 2, band.y + band.height / 2].map(Math.round);
  const [shownX, shownY] = [placed.x - page.x, placed.y - page.y];
  const panelShape = `${Math.round(short.right - short.left)}x${Math.round(short.bottom - short.top)}+${Math.round(short.left) - shownX}+${Math.round(short.top) - shownY}`;
  assert.equal(shapeOf(id), panelShape, 'the window keeps to its panel');
  clickAt(inBand);
  await sleep(500);
  assert.ok(geometry(id).mapped, 'a click where the panel was is not the popover\'s: it stays open');
  step(`no stale pixels and no clicks where the panel was (band ${JSON.stringify(band)}: "${shown}"), shape ${panelShape}`);

  // A compositor started now: the whole window is drawn again, but its margin,
  // which lies over the tray, still takes no clicks: the item's click hides it.
  const compositor = spawn('xcompmgr', [], { stdio: 'ignore' });
  try {
    await until(() => shapeOf(id) === null, 'the whole window under a compositor');
    clickAt(inBand);
    await sleep(500);
    assert.ok(geometry(id).mapped, 'a click in the margin is not the popover\'s under a compositor either');
    clickPlug();
    await until(() => !geometry(id).mapped, 'the click on the item under the margin to hide the popover');
    step('compositor started: the window is drawn whole, its margin takes no clicks, the item\'s click hides it');
  } finally {
    compositor.kill();
  }
  await new Promise((resolve) => (compositor.exitCode !== null ? resolve() : compositor.once('exit', resolve)));
  await sleep(600); // a second click on the item sooner would be a double click
  clickPlug();
  await until(() => geometry(id).mapped, 'the popover to open');
  await until(() => shapeOf(id) === panelShape, 'the window shaped to its panel once the compositor is gone');
  step('compositor stopped: the window keeps to its panel again');
  console.log('whole app: all checks passed');
});
