// The popover from the status item on LXQt's panel, at the bottom as LXQt
// ships it (its status notifier plugin is the watcher and host): a click on
// the item opens the popover above it, the visible panel's bottom edge on the
// panel's top edge, centred on the item as far as the monitor allows. With the
// panel on the left (ZORVANTO_TEST_PANEL_EDGE=Left), beside it instead. Nothing
// of the window lies over the panel.
// Run with ZORVANTO_TEST_TRAY=lxqt-panel. Started by run.sh: SCENARIO WEBDRIVER_PORT APP_WRAPPER ARTIFACT_DIR
import assert from 'node:assert/strict';
import {
  centredOn, desktop, driver, hidePopover, near, panelOn, run, scenario, settledWindow, shot, sniJson, step, until,
  wrapper, xdotool,
  shownPopover as popover,
} from './harness.mjs';

const screen = { width: 1280, height: 800 };
const workArea = () => {
  const [x, y, width, height] = run('xprop', ['-root', '_NET_WORKAREA']).split('=')[1].split(',').map(Number);
  return { x, y, width, height };
};

// The panel's strip of the screen: what the work area leaves out, on one edge.
function panelStrip(work) {
  if (work.y + work.height < screen.height) {
    return { edge: 'bottom', x: 0, y: work.y + work.height, width: screen.width, height: screen.height - work.y - work.height };
  }
  if (work.x > 0) return { edge: 'left', x: 0, y: 0, width: work.x, height: screen.height };
  return null;
}

// The item on the panel: the paused glyph's light pixels in the panel's strip.
function itemOnPanel(strip) {
  const rows = (desktop('pixels', ...[strip.x, strip.y, strip.width, strip.height].map(String)) ?? '').trim().split('\n');
  const xs = [], ys = [];
  rows.forEach((row, dy) => row.split(' ').forEach((pixel, dx) => {
    const [r, g, b] = pixel.split(',').map(Number);
    if (Math.min(r, g, b) > 200) { xs.push(strip.x + dx); ys.push(strip.y + dy); }
  }));
  if (xs.length < 5) return null;
  const mean = (v) => Math.round(v.reduce((a, b) => a + b, 0) / v.length);
  return { x: mean(xs), y: mean(ys), top: Math.min(...ys), right: Math.max(...xs) };
}

await scenario(async () => {
  await driver.waitUntilReady(10_000);
  await driver.start(wrapper, ['--automation']);
  await until(() => sniJson('props'), 'the item registered with the watcher', 15_000);
  await driver.waitFor("//button[normalize-space()='Use email and password']", 15_000);
  const work = workArea();
  const strip = panelStrip(work);
  assert.ok(strip, `a panel at the bottom or on the left: work area ${JSON.stringify(work)}`);
  // The labels on the left panel's other buttons are light too: the item is in its lower half.
  const searched = strip.edge === 'left' ? { ...strip, y: screen.height / 2, height: screen.height / 2 } : { ...strip, x: screen.width / 2, width: screen.width / 2 };
  const item = await until(() => itemOnPanel(searched), 'the item on the panel', 15_000);
  step(`the panel on the ${strip.edge} edge (${JSON.stringify(strip)}), the item at ${item.x},${item.y}`);

  // The automation session showed the window when it attached; start hidden.
  await hidePopover();
  await until(() => popover() === null, 'the popover hidden');

  xdotool('mousemove', String(item.x), String(item.y), 'sleep', '0.2', 'click', '1');
  const at = await settledWindow(popover, 'the popover to open and settle');
  shot('opened');
  const panel = await panelOn(at);
  step(`window at ${at.x},${at.y} ${at.width}x${at.height}; its panel ${JSON.stringify(panel)}`);

  const width = panel.right - panel.left, height = panel.bottom - panel.top;
  if (strip.edge === 'bottom') {
    near(panel.bottom, strip.y, "the visible panel's bottom on the panel's top");
    assert.ok(at.y + at.height <= strip.y, `nothing of the window over the panel: it ends at ${at.y + at.height}`);
    assert.ok(panel.bottom <= item.top, `the panel ends above the item (${panel.bottom} > ${item.top})`);
    near(panel.left, centredOn(item.x, width, screen.width), 'the panel centred on the item within the monitor');
    assert.ok(panel.top >= 0, `the panel on the monitor: top at ${panel.top}`);
    step('the visible panel sits on the panel, above the item and centred on it');
  } else {
    near(panel.left, strip.width, "the visible panel's left edge on the panel's right edge");
    assert.ok(at.x >= strip.width, `nothing of the window over the panel: it starts at ${at.x}`);
    assert.ok(panel.left > item.right, `the panel starts right of the item (${panel.left} <= ${item.right})`);
    near(panel.top, centredOn(item.y, height, screen.height), 'the panel centred on the item within the monitor');
    step('the visible panel sits beside the panel, right of the item and centred on it');
  }
  console.log('whole app: all checks passed');
});
