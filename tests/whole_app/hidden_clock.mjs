// A running timer costs the hidden popover nothing: its page does not tick while
// hidden, and shows the right time at once when the popover opens from the tray.
// The parts loaded on demand (the realtime feed, Settings) come from the embedded table.
// Started by run.sh, which owns the desktop and the backend.
// Usage: hidden_clock.mjs WEBDRIVER_PORT APP_WRAPPER ARTIFACT_DIR
import assert from 'node:assert/strict';
import {
  apikey, backend, centre, driver, entries, plug, running, scenario, signIn, sleep, startApp, startTimer,
  step, until, xdotool,
} from './harness.mjs';

async function userToken() {
  const res = await fetch(`${backend}/auth/v1/token?grant_type=password`, {
    method: 'POST',
    headers: { apikey, 'content-type': 'application/json' },
    body: JSON.stringify({ email: 'demo@zorvanto.app', password: 'demo-password' }),
  });
  return (await res.json()).access_token;
}
const visibility = () => driver.execute('return document.visibilityState');
// Counts every change under the running card's figure from now on.
const watchFigure = () =>
  driver.execute(`
    const figure = document.querySelector('[data-testid=running-figure]');
    window.__figureChanges = 0;
    new MutationObserver((changes) => { window.__figureChanges += changes.length; })
      .observe(figure, { subtree: true, childList: true, characterData: true });
  `);
const figureChanges = () => driver.execute('return window.__figureChanges');
const figureSeconds = () =>
  driver.execute(`
    const [h, m, s] = document.querySelector('[data-testid=running-figure]').textContent.split(':').map(Number);
    return h * 3600 + m * 60 + s;
  `);

await scenario(async () => {
  await startApp();
  const search = await signIn();
  await startTimer(search);
  const entry = await until(async () => (await entries()).latest, 'the entry');
  const startedAt = Date.parse(entry.started_at);

  // Escape hides the popover; the page is told it is hidden.
  await driver.execute("window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape' }))");
  await until(async () => (await visibility()) === 'hidden', 'the page to be hidden');
  await watchFigure();
  await sleep(3_500);
  assert.equal(await figureChanges(), 0, 'the hidden page kept ticking');
  step('hidden for 3.5 s with a timer running: the figure did not change');

  // The tray item shows it again, with the time caught up at once.
  xdotool('mousemove', ...centre(plug()), 'click', '1');
  await until(async () => (await visibility()) === 'visible', 'the popover to show');
  const shown = await figureSeconds();
  const expected = Math.floor((Date.now() - startedAt) / 1000);
  assert.ok(Math.abs(shown - expected) <= 2, `shown ${shown} s, running for ${expected} s`);
  await sleep(2_500);
  assert.ok((await figureChanges()) >= 2, 'the shown page ticks');
  step(`shown again: the figure read ${shown} s after ${expected} s and ticks`);

  await driver.click(await driver.find("button[aria-label='Settings']"));
  await driver.waitFor("//h2[normalize-space()='Settings']");
  await driver.execute("window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape' }))");

  // Stopped elsewhere (as the web timesheet would): the realtime feed brings it here.
  const res = await fetch(`${backend}/rest/v1/rpc/stop_timer`, {
    method: 'POST',
    headers: { apikey, Authorization: `Bearer ${await userToken()}`, 'content-type': 'application/json' },
    body: JSON.stringify({ p_entry_id: entry.id, p_stopped_at: new Date().toISOString() }),
  });
  assert.equal(res.status, 200, await res.text());
  await until(async () => !(await running()), 'the realtime notice to end the running card', 8_000);
  step('the realtime module and the Settings screen loaded on demand');
});
