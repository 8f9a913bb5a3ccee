// Private memory of the application's three processes (UI, web, network) over
// time, signed in with a timer running while the popover is shown from the tray
// item and hidden again, again and again. Started by memory_over_time.sh through
// the whole-application runner.
import { readFileSync } from 'node:fs';
import {
  centre, driver, plug, running, scenario, signIn, startApp, startTimer, step, until, xdotool,
} from '../tests/whole_app/harness.mjs';
import { appProcesses, median, memoryOf, sleep } from './procs.mjs';

const minutes = Number(process.env.BENCH_MINUTES ?? 10);
const shows = Number(process.env.BENCH_SHOWS ?? 200);
const SETTLE_MS = 5_000;
const cycleMs = (minutes * 60_000) / shows;

// Memory moves by a few MB from moment to moment: the median of five readings 2 s apart.
async function settledMemory(app) {
  const readings = [];
  for (let i = 0; i < 5; i += 1) {
    if (i > 0) await sleep(2_000);
    readings.push(memoryOf(app));
  }
  return { private: median(readings.map((r) => r.private)), pss: median(readings.map((r) => r.pss)) };
}

const visibility = () => driver.execute('return document.visibilityState');
const mb = (kb) => (kb / 1024).toFixed(1);

await scenario(async () => {
  await startApp();
  const search = await signIn();
  const app = appProcesses(Number(readFileSync(process.env.ZORVANTO_APP_PID, 'utf8')));
  await startTimer(search);
  await driver.execute("window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape' }))");
  await until(async () => (await visibility()) === 'hidden', 'the popover to hide');
  await sleep(SETTLE_MS);
  const first = await settledMemory(app);
  step(`timer running, popover hidden: private ${mb(first.private)} MB, PSS ${mb(first.pss)} MB`);

  const started = Date.now();
  let warm = null; // after the first show: the web view's drawing buffers exist from then on
  for (let i = 1; i <= shows; i += 1) {
    xdotool('mousemove', ...centre(plug()), 'click', '1');
    await until(async () => (await visibility()) === 'visible', `show ${i}`);
    await sleep(Math.min(1_000, cycleMs / 3));
    await driver.execute("window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape' }))");
    await until(async () => (await visibility()) === 'hidden', `hide ${i}`);
    if (i === 1) {
      await sleep(SETTLE_MS);
      warm = await settledMemory(app);
    }
    if (i % Math.max(1, Math.round(shows / 10)) === 0) {
      const now = memoryOf(app);
      step(`${i} shows, ${((Date.now() - started) / 60_000).toFixed(1)} min: private ${mb(now.private)} MB (${mb(now.private - first.private)} MB more)`);
    }
    await sleep(Math.max(0, started + i * cycleMs - Date.now()));
  }
  await sleep(SETTLE_MS);
  const last = await settledMemory(app);
  console.log(`after ${minutes} min and ${shows} shows and hides with a timer running:`);
  console.log(`  private memory ${mb(first.private)} → ${mb(last.private)} MB, growth ${mb(last.private - first.private)} MB`);
  console.log(`  since the first show ${mb(warm.private)} → ${mb(last.private)} MB, growth ${mb(last.private - warm.private)} MB`);
  console.log(`  PSS            ${mb(first.pss)} → ${mb(last.pss)} MB`);
});
