// The popover from the status item on LXQt's panel, at the bottom as LXQt
// ships it (its status notifier plugin is the watcher and host): a click on
// the item opens the popover above it, the visible panel's bottom edge on the
// panel's top edge, centred on the item as far as the monitor allows.
// Run with ZORVANTO_TEST_TRAY=lxqt-panel. Started by run.sh: SCENARIO WEBDRIVER_PORT APP_WRAPPER ARTIFACT_DIR
import assert from 'node:assert/strict';
import {
  desktop, driver, geometry, near, run, scenario, shot, sleep, sniJson, step, tryRun, until, wrapper, xdotool,
} from './harness.mjs';

const screen = { width: 1280, height: 800 };
const workArea = () => {
  const [x, y, width, height] = run('xprop', ['-root', '_NET_WORKAREA']).split('=')[1].split(',').map(Number);
  return { x, y, width, height };
};

function popover() {
  const found = tryRun('xdotool', ['search', '--onlyvisible', '--name', '^Zorvanto$']) ?? '';
  const id = found.split(/\s+/).find(Boolean);
  return id ? geometry(id) : null;
}

// The item on the panel: the paused glyph's light pixels in the panel's right half.
function itemOnPanel(panelTop) {
  const x0 = screen.width / 2;
  const rows = (desktop('pixels', String(x0), String(panelTop), String(screen.width - x0),
    String(screen.height - panelTop)) ?? '').trim().split('\n');
  const xs = [], ys = [];
  rows.forEach((row, dy) => row.split(' ').forEach((pixel, dx) => {
    const [r, g, b] = pixel.split(',').map(Number);
    if (Math.min(r, g, b) > 200) { xs.push(x0 + dx); ys.push(panelTop + dy); }
  }));
  if (xs.length < 5) return null;
  const mean = (v) => Math.round(v.reduce((a, b) => a + b, 0) / v.length);
  return { x: mean(xs), y: mean(ys), top: Math.min(...ys) };
}

const panelRect = () =>
  driver.execute(
    "const r = document.querySelector('.poppanel').getBoundingClientRect(); return { top: r.top, bottom: r.bottom, left: r.left, right: r.right };",
  );

await scenario(async () => {
  await driver.waitUntilReady(10_000);
  await driver.start(wrapper, ['--automation']);
  await until(() => sniJson('props'), 'the item registered with the watcher', 15_000);
  await driver.waitFor("//button[normalize-space()='Use email and password']", 15_000);
  const work = workArea();
  assert.ok(work.y + work.height < screen.height, `a panel at the bottom: work area ${JSON.stringify(work)}`);
  const panelTop = work.y + work.height;
  const item = await until(() => itemOnPanel(panelTop), 'the item on the panel', 15_000);
  step(`the panel's top at ${panelTop}, the item at ${item.x},${item.y}`);

  // The automation session showed the window when it attached; start hidden.
  await driver.execute("window.__ZORVANTO_INTERNALS__.invoke('plugin:window|hide', { label: 'popover' }); return true");
  await until(() => popover() === null, 'the popover hidden');

  xdotool('mousemove', String(item.x), String(item.y), 'sleep', '0.2', 'click', '1');
  let last = null;
  const at = await until(async () => {
    await sleep(300);
    const now = popover();
    const same = now && last && now.x === last.x && now.y === last.y;
    last = now;
    return same ? now : null;
  }, 'the popover to open and settle');
  shot('opened');
  const rect = await panelRect();
  const panel = { left: at.x + rect.left, right: at.x + rect.right, top: at.y + rect.top, bottom: at.y + rect.bottom };
  step(`window at ${at.x},${at.y} ${at.width}x${at.height}; its panel ${JSON.stringify(panel)}`);

  near(panel.bottom, panelTop, "the visible panel's bottom on the panel's top");
  assert.ok(panel.bottom <= item.top, `the panel ends above the item (${panel.bottom} > ${item.top})`);
  const width = panel.right - panel.left;
  const centred = Math.min(screen.width - width, Math.max(0, item.x - width / 2));
  near(panel.left, centred, 'the panel centred on the item within the monitor');
  assert.ok(panel.top >= 0, `the panel on the monitor: top at ${panel.top}`);
  step('the visible panel sits on the panel, above the item and centred on it');
  console.log('whole app: all checks passed');
});
