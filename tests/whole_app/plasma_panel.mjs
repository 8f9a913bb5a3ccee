// The popover from the status item on KDE Plasma's panel under kwin_x11, the
// panel at the bottom as Plasma ships it (or at the top, with
// ZORVANTO_TEST_PANEL_EDGE=Top): a real click on the item where Plasma's system
// tray draws it opens the popover, and what the screen shows of it, its visible
// panel, meets the bar's edge and is centred on the item as far as the monitor
// allows. kwin keeps whole windows in the work area, so a transparent margin it
// is not told about pushes the panel away from the bar. The panel stays on the
// bar as the page changes height from the sign-in screen to the signed-in one, and
// through closing and opening again from the item.
// Run with ZORVANTO_TEST_WM=kwin ZORVANTO_TEST_TRAY=plasma.
// Started by run.sh: SCENARIO WEBDRIVER_PORT APP_WRAPPER ARTIFACT_DIR
import assert from 'node:assert/strict';
import {
  centredOn, desktop, driver, hidePopover, run, scenario, signIn, sleep, sniJson, step, shot, until, wrapper,
  xdotool,
  shownPopover as popover,
} from './harness.mjs';

const screen = { width: 1280, height: 800 };
const edge = (process.env.ZORVANTO_TEST_PANEL_EDGE ?? 'Bottom').toLowerCase();
const panelColour = [252, 251, 250]; // the popover's panel, #fcfbfa in the light scheme

const pixelsOf = (box) =>
  (desktop('pixels', ...[box.x, box.y, box.width, box.height].map(String)) ?? '')
    .trim()
    .split('\n')
    .map((row) => row.split(' ').map((pixel) => pixel.split(',').map(Number)));
const distance = (a, b) => Math.max(...a.map((v, i) => Math.abs(v - b[i])));

// Where Plasma draws its bar: from the screen's edge inwards, the rows of an empty
// stretch of the bar (the task manager's, mid-screen) until the desktop shows.
function barOnScreen() {
  const column = pixelsOf({ x: screen.width / 2, y: 0, width: 1, height: screen.height }).map((row) => row[0]);
  const rows = edge === 'bottom' ? [...column.keys()].reverse() : [...column.keys()];
  const inside = column[rows[0]];
  const outside = rows.find((y) => distance(column[y], inside) > 40);
  assert.ok(outside !== undefined, 'the bar ends somewhere on the screen');
  return edge === 'bottom'
    ? { top: outside + 1, bottom: screen.height, edgeY: outside + 1, colour: inside }
    : { top: 0, bottom: outside, edgeY: outside, colour: inside };
}

// The item on the bar: the pixels of its icon's own colour (the status disc, a
// little translucent: as Plasma draws it over the bar), the densest cluster of
// them, which no other icon on the bar shares.
function itemOnBar(bar, [r, g, b, a]) {
  const colour = [r, g, b].map((v, i) => Math.round((v * a + bar.colour[i] * (255 - a)) / 255));
  const box = { x: 0, y: bar.top, width: screen.width, height: bar.bottom - bar.top };
  const hits = [];
  pixelsOf(box).forEach((row, dy) => row.forEach((pixel, dx) => {
    if (distance(pixel, colour) <= 8) hits.push([box.x + dx, box.y + dy]);
  }));
  // Columns apart by more than a few pixels belong to different icons.
  const clusters = [];
  for (const hit of hits.toSorted((a, b) => a[0] - b[0])) {
    const last = clusters.at(-1);
    if (last && hit[0] - last.at(-1)[0] <= 3) last.push(hit);
    else clusters.push([hit]);
  }
  const disc = clusters.toSorted((a, b) => b.length - a.length)[0];
  if (!disc || disc.length < 40) return null;
  const xs = disc.map((h) => h[0]), ys = disc.map((h) => h[1]);
  const [left, right, top, bottom] = [Math.min(...xs), Math.max(...xs) + 1, Math.min(...ys), Math.max(...ys) + 1];
  return { left, right, top, bottom, x: Math.round((left + right) / 2), y: Math.round((top + bottom) / 2) };
}

// The popover's visible panel as the screen shows it: the rows and columns where its
// colour fills a stretch (text, stars of the wallpaper and the notch are too small).
function panelOnScreen(bar) {
  const [top, bottom] = edge === 'bottom' ? [0, bar.edgeY] : [bar.edgeY, screen.height];
  const out = desktop('patch', '0', String(top), String(screen.width), String(bottom - top), ...panelColour.map(String), '120');
  if (!out) return null;
  const [left, up, right, down] = out.trim().split(' ').map(Number);
  return { left, top: up, right, bottom: down, height: down - up, centre: (left + right) / 2 };
}

// The panel once neither the window nor its page moves any more.
async function settledPanel(bar, what) {
  let last = null;
  return until(async () => {
    await sleep(300);
    const now = popover()?.mapped ? panelOnScreen(bar) : null;
    const same = now && last && ['left', 'top', 'right', 'bottom'].every((k) => now[k] === last[k]);
    last = now;
    return same ? now : null;
  }, what, 15_000);
}

const pageHeight = () => driver.execute("return document.querySelector('.poppanel').getBoundingClientRect().height");

// Then off to the desktop, as the hand moves on: the item's tooltip, which Plasma
// shows above the item while the pointer rests there, would cover the panel.
function clickItem(item) {
  xdotool('mousemove', String(item.x), String(item.y), 'sleep', '0.2', 'click', '1', 'mousemove', '5', String(screen.height / 2));
}

const within = (actual, expected, slack, what) =>
  assert.ok(Math.abs(actual - expected) <= slack, `${what}: ${actual}, expected ${expected} (within ${slack} px)`);

// The panel on the bar's edge and centred on the item, kept on the screen, and
// the screen showing the page's panel as high as the page has it: nothing of an
// earlier, taller one left below it.
async function onBar(panel, bar, item, what) {
  const at = popover();
  step(`${what}: window at ${at.x},${at.y} ${at.width}x${at.height}; its panel on the screen ${JSON.stringify(panel)}`);
  if (edge === 'bottom') {
    within(panel.bottom, bar.edgeY, 2, `${what}: the visible panel's bottom on the bar's top edge`);
  } else {
    within(panel.top, bar.edgeY, 2, `${what}: the visible panel's top on the bar's bottom edge`);
  }
  const width = panel.right - panel.left;
  within(panel.left, centredOn(item.x, width, screen.width), 2, `${what}: the panel's left edge, centred on the item within the screen`);
  assert.ok(panel.left >= 0 && panel.right <= screen.width, `${what}: the panel on the screen: ${panel.left}..${panel.right}`);
  within(panel.height, Math.round(await pageHeight()), 3, `${what}: the panel's height on the screen, as the page lays it out`);
}

async function closeFromItem(item, what) {
  clickItem(item);
  await until(() => popover() === null, what);
  await sleep(600); // a click sooner would be a double click
}

await scenario(async () => {
  await driver.waitUntilReady(10_000);
  await driver.start(wrapper, ['--automation']);
  await until(() => sniJson('props'), 'the item registered with the watcher', 15_000);
  await driver.waitFor("//button[normalize-space()='Use email and password']", 15_000);
  // The automation session showed the window when it attached; start hidden.
  await hidePopover();
  await until(() => popover() === null, 'the popover hidden');

  const bar = barOnScreen();
  const work = run('xprop', ['-root', '_NET_WORKAREA']).trim();
  const colour = run('/usr/bin/python3', [new URL('sni.py', import.meta.url).pathname, 'colour']).trim().split(' ').map(Number);
  const item = await until(() => itemOnBar(bar, colour), "the item's icon on Plasma's bar", 15_000);
  shot('bar');
  step(`the bar on the ${edge} edge, its inner edge at y ${bar.edgeY} (${work}); the item's icon (RGBA ${colour}) at ${item.x},${item.y}`);

  clickItem(item);
  const signInPanel = await settledPanel(bar, 'the popover to open from the item and settle');
  shot('opened');
  await onBar(signInPanel, bar, item, 'opened from the item');

  const signInHeight = await pageHeight();
  await signIn();
  await driver.waitFor("//button[.//span[normalize-space()='Website redesign · Design']]", 15_000);
  await until(async () => {
    const now = await pageHeight();
    await sleep(300);
    return Math.abs(now - signInHeight) > 30 && now === (await pageHeight());
  }, "the signed-in page's panel, of another height than the sign-in one", 15_000);
  const signedIn = await settledPanel(bar, 'the signed-in popover to settle');
  shot('signed-in');
  step(`the panel went from ${signInPanel.height} to ${signedIn.height} px high`);
  await onBar(signedIn, bar, item, 'signed in');

  await closeFromItem(item, 'the second click on the item to hide the popover');
  clickItem(item);
  const again = await settledPanel(bar, 'the popover to open again and settle');
  shot('opened-again');
  await onBar(again, bar, item, 'opened again');
  await closeFromItem(item, 'the item to hide the popover again');
  step('the visible panel meets the bar and is centred on the item, at both heights and every opening');
  console.log('whole app: all checks passed');
});
