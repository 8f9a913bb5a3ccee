// The status item and the popover under i3 with i3bar's tray along the top:
// the tray's square slot shows the pill's status disc whole, and the popover
// opens flush under the item, wholly on the screen, at the same place each time.
// Run with ZORVANTO_TEST_WM=i3 ZORVANTO_TEST_TRAY=none.
// Started by run.sh: SCENARIO WEBDRIVER_PORT APP_WRAPPER ARTIFACT_DIR
import assert from 'node:assert/strict';
import {
  appName, closeUp, desktop, driver, geometry, glyph, scenario, shot, sleep, step, tryRun, until, wrapper, xdotool,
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

  // Each opening lands at the same place, its top on the item's bottom edge.
  const openings = [];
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
    assert.ok(at.x >= 0 && at.x + at.width <= screenWidth, `opening ${i + 1} at x ${at.x}, ${at.width} wide`);
    assert.equal(at.y, item.y + item.height, `opening ${i + 1}: top at ${at.y}, the item's bottom at ${item.y + item.height}`);
    assert.deepEqual([at.x, at.y], [openings[0].x, openings[0].y], `opening ${i + 1} where the first one was`);
  }
  step(`4 openings at ${openings[0].x},${openings[0].y} (${openings[0].width}x${openings[0].height}) under the item`);
  console.log('whole app: all checks passed');
});
