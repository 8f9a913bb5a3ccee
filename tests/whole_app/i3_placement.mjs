// The status item and the popover under i3 with i3bar's tray along the top:
// the tray's square slot shows the pill's status disc whole, and the popover's
// visible panel opens flush under the item at the monitor's right edge, wholly
// on the screen, at the same place each time. With a tiled window beneath, the
// pointer's way straight down from the item into the panel never leaves the
// popover for that window (i3 focuses what the pointer enters, and the
// popover hides when it loses focus).
// Run with ZORVANTO_TEST_WM=i3 ZORVANTO_TEST_TRAY=none.
// Started by run.sh: SCENARIO WEBDRIVER_PORT APP_WRAPPER ARTIFACT_DIR
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import {
  appName, closeUp, desktop, driver, geometry, glyph, near, panelOn, scenario, shot, sleep, step, tryRun, until, wrapper,
  xdotool,
} from './harness.mjs';

const screenWidth = 1280;
const bar = '48 80 160'; // the bar's background in run.sh's i3 configuration

const search = (...args) => (tryRun('xdotool', ['search', ...args]) ?? '').split(/\s+/).filter(Boolean);
// The popover, named after the product (xdotool's search ignores case, so the plug matches too).
const popover = () => search('--name', '^Zorvanto$').map(geometry).find((g) => g.width > 100);
const trayItem = () => search('--onlyvisible', '--name', `^${appName}$`).map(geometry).find((g) => g.mapped && g.y < 30 && g.height <= 24) ?? null;

// The popover once it has stopped moving.
async function settled() {
  let last = null;
  return until(async () => {
    await sleep(300);
    const now = popover();
    const same = last && now.mapped && now.x === last.x && now.y === last.y;
    last = now;
    return same ? now : null;
  }, 'the popover to open and settle');
}

// A plain window for i3 to tile under the bar, as an editor or a terminal would be.
function tiledWindow() {
  const script = [
    'import gi', "gi.require_version('Gtk', '3.0')", 'from gi.repository import Gtk',
    "w = Gtk.Window(title='tiled-beneath')", "w.connect('destroy', Gtk.main_quit)", 'w.show_all()', 'Gtk.main()',
  ].join('\n');
  return spawn('/usr/bin/python3', ['-c', script], { stdio: 'ignore' });
}

function click(item) {
  xdotool('mousemove', String(item.x + Math.floor(item.width / 2)), String(item.y + Math.floor(item.height / 2)), 'sleep', '0.2', 'click', '1');
}

await scenario(async () => {
  await driver.waitUntilReady(10_000);
  await driver.start(wrapper, ['--automation']);
  const item = await until(trayItem, 'the icon in i3bar');
  await sleep(500);
  closeUp('slot', item);

  // A square slot narrower than the pill: the status disc, whole and centred.
  assert.equal(item.width, item.height, `i3bar's slot ${item.width}x${item.height}`);
  const corners = [[item.x, item.y], [item.x + item.width - 1, item.y], [item.x, item.y + item.height - 1],
    [item.x + item.width - 1, item.y + item.height - 1]];
  for (const [x, y] of corners) assert.equal(desktop('pixel', String(x), String(y)).trim(), bar, `the bar at ${x},${y}`);
  const middle = { x: item.x + Math.round(item.width / 3), y: item.y, width: Math.round(item.width / 3), height: item.height };
  assert.ok(glyph(middle).light > 5, 'the play triangle in the middle of the slot');
  step(`the ${item.width}x${item.height} slot shows the disc: the bar in its corners, the triangle in its middle`);

  // The tiled window beneath: i3 gives it the whole screen under the bar.
  const beneath = tiledWindow();
  try {
    // Its title bar, i3's frame, lies above the window itself, right under the bar.
    const tiled = await until(() => search('--onlyvisible', '--name', '^tiled-beneath$').map(geometry).find((g) => g.mapped), 'the tiled window');
    step(`a tiled window at ${tiled.x},${tiled.y} ${tiled.width}x${tiled.height}`);

    // Each opening lands at the same place: its visible panel on the screen,
    // its top on the item's bottom edge, reaching under the item.
    const openings = [];
    const itemCentre = item.x + Math.floor(item.width / 2);
    let panel = null;
    for (let i = 0; i < 4; i++) {
      if (popover().mapped) {
        click(item);
        await until(() => !popover().mapped, 'the popover to close');
        await sleep(600); // a second click sooner would be a double click
      }
      click(item);
      const at = await settled();
      shot(`opened-${i + 1}`);
      openings.push(at);
      panel = await panelOn(at);
      assert.ok(panel.left >= 0 && panel.right <= screenWidth, `opening ${i + 1}: panel at x ${panel.left}..${panel.right}`);
      near(panel.top, item.y + item.height, `opening ${i + 1}: the panel's top at the item's bottom`);
      assert.ok(at.y >= item.y + item.height, `opening ${i + 1}: nothing of the window over the bar (its top at ${at.y})`);
      assert.ok(panel.left <= itemCentre && itemCentre < panel.right,
        `opening ${i + 1}: the panel ${panel.left}..${panel.right} reaches under the item's centre ${itemCentre}`);
      assert.deepEqual([at.x, at.y], [openings[0].x, openings[0].y], `opening ${i + 1} where the first one was`);
    }
    step(`4 openings at ${openings[0].x},${openings[0].y} (${openings[0].width}x${openings[0].height}), panel ${JSON.stringify(panel)}`);

    // From the item straight down into the panel, a few pixels at a time.
    const from = item.y + Math.floor(item.height / 2);
    for (let y = from; y <= panel.top + 60; y += 3) {
      xdotool('mousemove', String(itemCentre), String(y));
      await sleep(20);
    }
    await sleep(800);
    shot('pointer-in-panel');
    assert.ok(popover().mapped, `the popover stays open with the pointer moved from the item down to ${panel.top + 60}`);
    step(`the pointer went from ${itemCentre},${from} straight down into the panel: the popover stayed open`);
  } finally {
    beneath.kill();
  }
  console.log('whole app: all checks passed');
});
