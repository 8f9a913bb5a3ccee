// The pill on trayer, which offers no ARGB visual: every paint starts from the
// tray's background, so the same picture painted again, after another picture
// or after something covered it, gives the same pixels.
// Started by run.sh with its default trayer: SCENARIO WEBDRIVER_PORT APP_WRAPPER ARTIFACT_DIR
import assert from 'node:assert/strict';
import {
  closeUp, desktop, plug, runningPill, scenario, showsPlay, signIn, sleep, startApp, startTimer, step, until,
  xdotool,
} from './harness.mjs';

const pixels = (item) => desktop('pixels', ...[item.x, item.y, item.width, item.height].map(String));

// Where two readings differ: how many pixels, and the first of them.
function difference(a, b) {
  const [left, right] = [a, b].map((text) => text.trim().split(/\s+/));
  const at = left.flatMap((p, i) => (p === right[i] ? [] : [`${p} -> ${right[i]}`]));
  return `${at.length} pixels differ${at.length ? `, first ${at[0]}` : ''}`;
}

await scenario(async () => {
  const item = await startApp();
  await sleep(500);
  const first = pixels(item);
  closeUp('pill-first', item);

  // Something covers the pill and goes: the pill is drawn again.
  for (let i = 1; i <= 3; i++) {
    desktop('cover', ...[item.x - 2, item.y - 2, item.width + 4, item.height + 4].map(String));
    await sleep(300);
    assert.equal(pixels(item), first, `after cover ${i}: ${difference(first, pixels(item))}`);
  }
  step(`the paused pill ${item.width}x${item.height} is the same after 3 exposures`);

  // The running picture, then the paused one again: painted over the tray, not over the running one.
  await startTimer(await signIn());
  const running = await runningPill(item, 'the running pill');
  xdotool('mousemove', String(running.x + 9), String(running.y + Math.round(running.height / 2)), 'sleep', '0.2', 'click', '1');
  await until(() => showsPlay(plug()), 'the paused pill after the stop');
  await sleep(500);
  closeUp('pill-again', item);
  const again = pixels(item);
  assert.equal(again, first, `the paused pill painted again: ${difference(first, again)}`);
  step('the paused pill painted again after the running one has the same pixels');
  console.log('whole app: all checks passed');
});
