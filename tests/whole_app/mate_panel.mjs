// The status item on MATE's panel (mate-panel and its notification area
// applet, which is the watcher and the host), in a MATE session's settings
// (mate-settings-daemon's XSETTINGS: button images, a font resolution of
// 100 dpi). Started by run.sh with ZORVANTO_TEST_TRAY=mate-panel.
// Usage: mate_panel.mjs WEBDRIVER_PORT APP_WRAPPER ARTIFACT_DIR
import assert from 'node:assert/strict';
import {
  centredOn, desktop, driver, geometry, hidePopover, near, panelOn, run, scenario, settledWindow, shot, signIn, sleep,
  sniJson, startTimer, step, tryRun, until, wrapper, xdotool,
  shownPopover as popover,
} from './harness.mjs';

const props = () => sniJson('props');

// The notification area on the top panel: as wide as what it shows.
function area() {
  const found = tryRun('xdotool', ['search', '--onlyvisible', '--classname', '^notification-area-applet$']) ?? '';
  return found.split(/\s+/).filter(Boolean).map(geometry).find((g) => g.y === 0 && g.height > 16) ?? null;
}

const workTop = () => Number(run('xprop', ['-root', '_NET_WORKAREA']).split('=')[1].split(',')[1]);

// How many pixels of the area's first square are marigold: the running disc.
const warmDisc = (a) => Number((desktop('colours', ...[a.x, a.y, a.height, a.height].map(String)) ?? '0').split(' ')[0]);

await scenario(async () => {
  await driver.waitUntilReady(10_000);
  await driver.start(wrapper, ['--automation']);
  const item = await until(props, 'the item registered with the watcher', 15_000);
  // The label is there while it is empty: a host that reads it once and takes
  // each change from the signal needs a value to compare the change with.
  assert.equal(item.XAyatanaLabel, '');
  step(`registered as ${item.bus_name}, label "${item.XAyatanaLabel}"`);

  // At 0:00 with nothing running the panel shows the disc alone: the area is
  // one square icon wide, with no "0:00" drawn beside it. The page's first
  // state for the pill comes once it has rendered.
  await driver.waitFor("//button[normalize-space()='Use email and password']", 15_000);
  const shown = await until(() => (area()?.width ?? 0) > 8 ? area() : null, 'the item on the panel', 15_000);
  await sleep(1500);
  const settled = area();
  shot('item-paused', { x: settled.x - 40, y: 0, width: settled.width + 80, height: settled.height }, 4);
  assert.ok(settled.width <= settled.height + 2,
    `the area shows more than the disc: ${settled.width}x${settled.height} (first ${shown.width})`);
  step(`on the panel: ${settled.width}x${settled.height} at ${settled.x},${settled.y}`);

  // The automation session showed the window when it attached; start hidden.
  await hidePopover();
  await until(() => popover() === null, 'the popover hidden');

  // A click on the item: MATE reports a point relative to its applet; the
  // popover still opens by the pointer, under the panel.
  const pointerX = settled.x + Math.floor(settled.width / 2);
  xdotool('mousemove', String(pointerX), String(settled.y + Math.floor(settled.height / 2)));
  await sleep(200);
  xdotool('click', '1');
  const opened = await settledWindow(popover, 'the popover after a click on the item');
  shot('popover-from-click');
  const panel = await panelOn(opened);
  near(panel.left, centredOn(pointerX, panel.width), 'popover panel x');
  near(panel.top, workTop(), 'popover panel y');
  step(`click at ${pointerX}: popover at ${opened.x},${opened.y}, its panel ${JSON.stringify(panel)}`);

  // A page pixel is a screen pixel whatever the font resolution: the page keeps
  // its 448x618 pixels (the window shows the part of it by the item), its panel
  // is as large on the screen as the page lays it out (panelOn), and a click
  // where it lays a button out hits it.
  const view = await driver.execute('return [innerWidth, innerHeight]');
  assert.deepEqual(view, [448, 618], 'the page\'s viewport in screen pixels');

  // Signed in with e-mail and password, from the link-styled button that
  // brings up that form; a timer started.
  const search = await signIn();
  await startTimer(search);

  // Running: the disc beside the running time on the panel.
  const live = await until(() => {
    const a = area();
    return a && a.width > a.height + 10 && warmDisc(a) > 20 ? a : null;
  }, 'the running disc with the time beside it', 15_000);
  const label = sniJson('props').XAyatanaLabel;
  assert.match(label, /^0:0\d$/);
  const file = shot('item-running', { x: live.x - 4, y: 0, width: live.width + 8, height: live.height }, 4);
  const read = run('tesseract', [file, '-']).replace(/\s+/g, ' ').trim();
  assert.match(read, /0[:.]0\d/, `the time on the panel, read "${read}"`);
  step(`running: ${live.width}x${live.height} on the panel, label "${label}", read "${read}"`);
  console.log('whole app: all checks passed');
});
