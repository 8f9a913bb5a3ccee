// The running card's live dot in the shown popover: its ring pulses with the
// look it always had (marigold, out to 6 px, ease-out, every 2 s, endless), and
// the popover is painted at most about 10 times a second for it, not at the
// screen's frame rate: each frame of the web view's software painting costs the
// same, whatever it changes.
// Started by run.sh, which owns the desktop and the backend.
// Usage: live_dot.mjs WEBDRIVER_PORT APP_WRAPPER ARTIFACT_DIR
import assert from 'node:assert/strict';
import { desktop, driver, scenario, signIn, startApp, startTimer, step, tryRun, until, xdotool } from './harness.mjs';

const PERIOD_MS = 2000;
const RING_MS = 1400; // the ring grows and fades over 70 % of the period, then is gone
const MAX_SPREAD_PX = 6;
const START_ALPHA = 0x73 / 255;

// CSS's ease-out, cubic-bezier(0, 0, 0.58, 1), at progress x.
function easeOut(x) {
  const curve = (p1, p2, t) => 3 * (1 - t) ** 2 * t * p1 + 3 * (1 - t) * t ** 2 * p2 + t ** 3;
  let lo = 0;
  let hi = 1;
  for (let i = 0; i < 50; i += 1) {
    const mid = (lo + hi) / 2;
    if (curve(0, 0.58, mid) < x) lo = mid;
    else hi = mid;
  }
  return curve(0, 1, (lo + hi) / 2);
}

// The dot's animation as WebKit runs it; Infinity does not cross WebDriver.
const pulse = () =>
  driver.execute(`
    const found = document.getAnimations().filter((a) => a.animationName === 'live-pulse');
    if (found.length === 0) return null;
    const a = found[0];
    const timing = a.effect.getComputedTiming();
    return {
      count: found.length,
      playState: a.playState,
      currentTime: a.currentTime,
      duration: timing.duration,
      iterations: String(timing.iterations),
      keyframes: a.effect.getKeyframes().map((k) => ({ offset: k.computedOffset, shadow: k.boxShadow, easing: k.easing })),
    };
  `);

// "rgba(245, 158, 11, 0.45) 0px 0px 0px 6px" → { rgb, alpha, spread }.
function shadow(text) {
  const colour = /rgba?\(([^)]*)\)/.exec(text);
  assert.ok(colour, `a shadow colour in ${text}`);
  const [r, g, b, a = '1'] = colour[1].split(',').map((v) => v.trim());
  const lengths = text.replace(colour[0], '').match(/-?[\d.]+px|\b0\b/g).map(parseFloat);
  return { rgb: [r, g, b].map(Number), alpha: Number(a), spread: lengths[3] ?? 0 };
}

await scenario(async () => {
  await startApp();
  const search = await signIn();
  await startTimer(search);
  xdotool('mousemove', '640', '780'); // off the popover, so nothing in it is hovered

  const first = await until(pulse, 'the live dot to pulse');
  assert.equal(first.count, 1, 'one live dot on the running card');
  assert.equal(first.playState, 'running');
  assert.equal(first.duration, PERIOD_MS, 'the pulse lasts 2 s');
  assert.equal(first.iterations, 'Infinity', 'the pulse never ends');

  // The ring as the eye gets it: at each keyframe the ease-out curve's value,
  // held until the next one, 100 ms apart while the ring shows.
  const frames = first.keyframes;
  for (const frame of frames) {
    const { rgb, alpha, spread } = shadow(frame.shadow);
    assert.deepEqual(rgb, [245, 158, 11], `marigold at ${frame.offset}`);
    assert.match(frame.easing, /^(step-end|steps\(1(, ?(end|jump-end))?\))$/, `held from ${frame.offset}`);
    const at = frame.offset * PERIOD_MS;
    if (at > RING_MS + 1) {
      assert.equal(alpha, 0, `no ring after ${RING_MS} ms: ${frame.shadow}`);
      continue;
    }
    const progress = easeOut(at / RING_MS);
    assert.ok(Math.abs(spread - MAX_SPREAD_PX * progress) <= 0.02, `spread at ${at} ms: ${frame.shadow}`);
    // Alpha is kept in 8 bits and read back rounded.
    assert.ok(Math.abs(alpha - START_ALPHA * (1 - progress)) <= 2 / 255, `opacity at ${at} ms: ${frame.shadow}`);
  }
  const ringFrames = frames.filter((f) => f.offset * PERIOD_MS < RING_MS - 1);
  assert.ok(ringFrames.length >= 12, `the ring drawn in steps: ${ringFrames.length}`);
  ringFrames.forEach((f, i) => assert.ok(Math.abs(f.offset - i * 0.05) < 1e-6, `a step each 100 ms: ${f.offset}`));
  assert.ok(frames.some((f) => Math.abs(f.offset * PERIOD_MS - RING_MS) < 1 && shadow(f.shadow).spread === MAX_SPREAD_PX),
    'the ring reaches 6 px at 1.4 s');
  step(`the dot pulses every ${first.duration} ms, ease-out to ${MAX_SPREAD_PX} px in ${ringFrames.length} steps`);

  // Repaints of the popover window over two periods of the dot's own clock: the
  // ring's steps and the running figure's seconds, nowhere near 60 a second.
  const popover = tryRun('xdotool', ['search', '--onlyvisible', '--name', '^Zorvanto$'])?.trim().split('\n')[0];
  assert.ok(popover, 'the popover window');
  const before = (await pulse()).currentTime;
  const painted = Number(desktop('repaints', popover, String(2 * PERIOD_MS)));
  const periods = ((await pulse()).currentTime - before) / PERIOD_MS;
  assert.ok(Number.isFinite(painted), 'the repaint count');
  const perPeriod = painted / periods;
  // 14 ring steps and 2 figure changes a period; 60 frames a second would be 120.
  assert.ok(perPeriod <= 24, `${painted} repaints in ${periods.toFixed(2)} periods of the pulse`);
  assert.ok(perPeriod >= 4, `the ring repaints the popover: ${painted} in ${periods.toFixed(2)} periods`);
  step(`${painted} repaints of the popover in ${periods.toFixed(2)} periods of the pulse`);
  console.log('whole app: all checks passed');
});
