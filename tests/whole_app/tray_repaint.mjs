// The pill on trayer, which offers no ARGB visual: every paint starts from the
// tray's background, so the same picture painted again after another one, with
// the pointer resting on the pill (which changes the plug's state), gives the
// same pixels; so does the pill after its menu or another window was over
// part of it (trayer's tooltip opens below the plug, never over it).
// Run with ZORVANTO_TEST_BACKEND=none; run.sh's default trayer.
// Started by run.sh: SCENARIO WEBDRIVER_PORT APP_WRAPPER ARTIFACT_DIR
import assert from 'node:assert/strict';
import {
  closeMenu, closeUp, desktop, invokeShell, openMenu, plug, pointerAway, runningPill, scenario, showsPlay, sleep, startApp, step, until, xdotool,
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

  // The running picture, then the paused one again, a few times: the page's own
  // command sets them, so no backend is needed.
  const setTimer = (args) => invokeShell('set_tray_timer', args);
  // The pointer rests on the pill, as after a click on it, with its tooltip shown.
  xdotool('mousemove', String(item.x + 9), String(item.y + Math.round(item.height / 2)));
  await sleep(1500);
  for (let i = 1; i <= 3; i++) {
    await setTimer({ startedAtMs: Date.now(), baseSecs: 0, label: 'Repaint' });
    await runningPill(item, 'the running pill');
    await sleep(300);
    await setTimer({ label: '', signedIn: false });
    await until(() => showsPlay(plug()), 'the paused pill again');
    await sleep(300);
    pointerAway();
    await sleep(500);
    const again = pixels(item);
    if (again !== first) closeUp(`pill-again-${i}`, item);
    assert.equal(again, first, `the paused pill painted again (${i}): ${difference(first, again)}`);
    xdotool('mousemove', String(item.x + 9), String(item.y + Math.round(item.height / 2)));
    await sleep(1500);
  }
  step('the paused pill painted again 3 times after the running one has the same pixels');

  // Whatever covers part of the plug and goes away leaves the pill as it was:
  // the plug redraws only the uncovered part then.
  const covers = [
    // Opened at the pointer, over the pill's lower half.
    ['its menu was over it', async () => {
      await openMenu();
      await closeMenu();
    }],
    // The first picture can come while the menu is open, before any other.
    ['new pictures came under its menu', async () => {
      await openMenu();
      await setTimer({ startedAtMs: Date.now(), baseSecs: 0, label: 'Repaint' });
      await sleep(500);
      await setTimer({ label: '', signedIn: false });
      await sleep(500);
      await closeMenu();
    }],
    // Over the middle of the pill, touching none of its edges.
    ['another window was over it', async () => {
      const area = [item.x + 12, item.y + 4, Math.round(item.width / 2), item.height - 8];
      assert.ok(desktop('cover', ...area.map(String), '500') !== null, 'a window over the pill');
    }],
  ];
  for (const [what, coverAndUncover] of covers) {
    pointerAway();
    await sleep(500);
    await coverAndUncover();
    await sleep(500);
    const after = pixels(item);
    if (after !== first) closeUp(`pill-after-${what.replaceAll(' ', '-')}`, item);
    assert.equal(after, first, `the pill after ${what}: ${difference(first, after)}`);
    step(`the pill after ${what} has the same pixels`);
  }
  console.log('whole app: all checks passed');
});
