// The status item on MATE's panel (mate-panel and its notification area
// applet, which is the watcher and the host). Started by run.sh with
// ZORVANTO_TEST_TRAY=mate-panel.
// Usage: mate_panel.mjs WEBDRIVER_PORT APP_WRAPPER ARTIFACT_DIR
import assert from 'node:assert/strict';
import {
  centredOn, driver, geometry, near, panelOn, settledWindow, run, scenario, shot, sleep, sniJson, step, tryRun, until, wrapper, xdotool,
} from './harness.mjs';

const props = () => sniJson('props');

// The notification area on the top panel: as wide as what it shows.
function area() {
  const found = tryRun('xdotool', ['search', '--onlyvisible', '--classname', '^notification-area-applet$']) ?? '';
  return found.split(/\s+/).filter(Boolean).map(geometry).find((g) => g.y === 0 && g.height > 16) ?? null;
}

function popover() {
  const found = tryRun('xdotool', ['search', '--onlyvisible', '--name', '^Zorvanto$']) ?? '';
  const id = found.split(/\s+/).find(Boolean);
  return id ? geometry(id) : null;
}

const workTop = () => Number(run('xprop', ['-root', '_NET_WORKAREA']).split('=')[1].split(',')[1]);

await scenario(async () => {
  await driver.waitUntilReady(10_000);
  await driver.start(wrapper, ['--automation']);
  const item = await until(props, 'the item registered with the watcher', 15_000);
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
  await driver.execute("window.__ZORVANTO_INTERNALS__.invoke('plugin:window|hide', { label: 'popover' }); return true");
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
  console.log('whole app: all checks passed');
});
