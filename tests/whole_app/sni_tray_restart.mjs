// The status item and a standalone status-notifier tray that comes and goes:
// the tray starts after the application (its watcher owns its bus name a
// moment before it serves its object), and is ended and started again. Each
// time the item registers with the new watcher and shows on the tray.
// Started by run.sh with ZORVANTO_TEST_TRAY=none.
// Usage: sni_tray_restart.mjs WEBDRIVER_PORT APP_WRAPPER ARTIFACT_DIR
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { join } from 'node:path';
import { desktop, driver, here, scenario, shot, sleep, step, tryRun, until, windows, wrapper } from './harness.mjs';

const barHeight = 30;
const sni = (...args) => tryRun('/usr/bin/python3', [join(here, 'sni.py'), ...args]);
const items = () => JSON.parse(sni('items') ?? '[]');
const owner = () => sni('owner')?.trim() ?? null;

function glyphOnBar() {
  const found = sni('find', '0', '0', '1280', String(barHeight))?.trim();
  if (!found) return null;
  const box = found.split(' ').map(String);
  const [warm, light] = desktop('colours', ...box).trim().split(' ').map(Number);
  return warm === 0 && light > 5 ? box : null;
}

let tray = null;
const startTray = () => {
  tray = spawn('gtk-sni-tray-standalone', ['--top', '--watcher', '--size', String(barHeight), '--color', '#202020'], {
    stdio: 'ignore',
  });
};
const stopTray = async () => {
  if (!tray) return;
  const ended = new Promise((resolve) => tray.once('exit', resolve));
  tray.kill('SIGTERM');
  await ended;
  tray = null;
};

await scenario(async () => {
  try {
    await driver.waitUntilReady(10_000);
    await driver.start(wrapper, ['--automation']);
    await until(() => tryRun('pgrep', ['-f', 'zorvanto-automation --automation']), 'the application to run');
    await sleep(1500);
    assert.equal(owner(), null, 'no watcher yet');

    let previous = null;
    for (const round of ['started after the application', 'started again']) {
      startTray();
      const watcher = await until(() => {
        const now = owner();
        return now && now !== previous ? now : null;
      }, `the tray's watcher (${round})`);
      const name = await until(() => items().find((s) => s.startsWith('org.kde.StatusNotifierItem-')), `the item registered (${round})`, 15_000);
      const box = await until(glyphOnBar, `the paused glyph on the tray (${round})`);
      assert.deepEqual(windows().filter((w) => w.y < barHeight), [], 'no XEmbed icon');
      shot(`tray-${round.split(' ')[0]}-${previous ? 2 : 1}`, { x: 0, y: 0, width: 200, height: barHeight }, 4);
      step(`tray ${round}: registered ${name} with ${watcher}, glyph at ${box.slice(0, 2).join(',')}`);
      previous = watcher;
      if (round === 'started after the application') {
        await stopTray();
        await until(() => owner() === null, 'the watcher to go with its tray');
      }
    }
    sni('choose', 'Quit Zorvanto');
    console.log('whole app: all checks passed');
  } finally {
    await stopTray();
  }
});
