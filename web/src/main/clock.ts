// One shared second hand for the figures that move while a timer runs. It ticks
// only while a figure listens and the page is visible: a hidden popover costs
// nothing, and showing it again brings every figure up to date at once.
import { useSyncExternalStore } from 'react';

export const TICK_MS = 1_000;

const listeners = new Set<() => void>();
let lastTickMs = Date.now();
let timer: number | undefined;

function tick() {
  lastTickMs = Date.now();
  for (const listener of listeners) listener();
}

function startTicking() {
  if (timer !== undefined || listeners.size === 0 || document.visibilityState === 'hidden') return;
  tick();
  timer = window.setInterval(tick, TICK_MS);
}

function stopTicking() {
  if (timer === undefined) return;
  window.clearInterval(timer);
  timer = undefined;
}

function onVisibilityChange() {
  if (document.visibilityState === 'hidden') stopTicking();
  else startTicking();
}

function subscribeClock(listener: () => void): () => void {
  listeners.add(listener);
  if (listeners.size === 1) document.addEventListener('visibilitychange', onVisibilityChange);
  startTicking();
  return () => {
    listeners.delete(listener);
    if (listeners.size > 0) return;
    stopTicking();
    document.removeEventListener('visibilitychange', onVisibilityChange);
  };
}

const subscribeNothing = () => () => {};

/** The clock's time: the last tick while it ticks, else the real time. */
export function clockNow(): number {
  return timer === undefined ? Date.now() : lastTickMs;
}

/**
 * `select` of the current time, renewed every second while `ticking`. The caller
 * re-renders only when the selected value changes, so `select` should answer
 * what is shown (a formatted figure), not the raw time.
 */
export function useClock<T extends string | number>(select: (nowMs: number) => T, ticking: boolean): T {
  return useSyncExternalStore(ticking ? subscribeClock : subscribeNothing, () => select(clockNow()));
}
