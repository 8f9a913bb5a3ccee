// CPU cost of the signed-in application, with no timer and with a timer running
// for real, against a bare WebKitGTK window on the same desktop, with the
// popover (and the bare window) hidden and then shown. For each of the three
// processes (UI, web, network): its share of one core from the threads'
// scheduler times, and its wake-ups per second (voluntary context switches);
// and the share of each thread. Single windows vary a lot from one to the next,
// so each round measures the bare window and the application one after the
// other, and the comparison is the median of the rounds' differences. The shown
// timer is also held against the shown popover without one plus twice a bare
// window that paints a running card's dot (10 times a second) and figure.
// Started by cpu.sh through the whole-application runner.
import { execFile, spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import {
  centre, driver, plug, running, scenario, signIn, startApp, startTimer, step, until, xdotool,
} from '../tests/whole_app/harness.mjs';
import { appProcesses, cpuOver, median, sleep, spread } from './procs.mjs';

const buildDir = dirname(process.env.ZORVANTO_APP);
const rounds = Number(process.env.BENCH_ROUNDS ?? 3);
const windowMs = Number(process.env.BENCH_SECONDS ?? 20) * 1000;
const SETTLE_MS = 5_000;
const BARE_SETTLE_MS = 8_000; // the bare window's first seconds are its own start-up
// After a start from the toggle the hidden page has just sent and read (the start, the
// realtime notice, the refreshed queries), and its collector and allocator go on
// returning that work's memory for a while: 5 s after the start the web process still
// spent 0.2-0.3 % of a core, 30 s after it 0.01-0.09 %. A timer runs hidden for hours.
const HIDDEN_TIMER_SETTLE_MS = Number(process.env.BENCH_HIDDEN_SETTLE_SECONDS ?? 30) * 1000;
const TOGGLE = 'ctrl+alt+super+s';
const PROCESSES = ['ui', 'web', 'network'];
const THREAD_FLOOR = 0.005; // % of a core: threads below this in every round are left out

const visibility = () => driver.execute('return document.visibilityState');
const hidePopover = async () => {
  await driver.execute("window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape' }))");
  await until(async () => (await visibility()) === 'hidden', 'the popover to hide');
};
const showPopover = async () => {
  xdotool('mousemove', ...centre(await until(plug, 'the pill in the tray')), 'click', '1');
  await until(async () => (await visibility()) === 'visible', 'the popover to show');
  xdotool('mousemove', '640', '700'); // away from the pill, so no tooltip is open
};
const toggleTimer = async (on) => {
  xdotool('key', TOGGLE);
  await until(async () => (await running()) === on, `the toggle to ${on ? 'start' : 'stop'} the timer`, 15_000);
};

// mode: 'hidden', 'shown' or 'live-dot' (shown, painting what a running card moves).
async function bareWindow(mode) {
  const home = mkdtempSync(join(tmpdir(), 'zorvanto-bench-'));
  const env = { ...process.env, HOME: home, XDG_RUNTIME_DIR: home, XDG_CACHE_HOME: join(home, 'cache') };
  const args = { hidden: ['--hidden'], shown: [], 'live-dot': ['--live-dot'] }[mode];
  const child = spawn(join(buildDir, 'bench', 'bare-webview'), args, { env, stdio: 'ignore' });
  await sleep(BARE_SETTLE_MS);
  const figures = await cpuOver(appProcesses(child.pid), windowMs);
  const ended = new Promise((resolve) => child.once('exit', resolve));
  child.kill('SIGTERM');
  await ended;
  rmSync(home, { recursive: true, force: true });
  return figures;
}

// BENCH_TRACE=ui|web|network: also trace that process's system calls while the
// first round's hidden timer runs (strace -f), as a summary and as a 3 s timeline.
async function traceDuring(pid, file) {
  if (pid === null) return;
  // One tracer at a time: the timeline first, then the summary for the rest of the window.
  const strace = (seconds, args) =>
    new Promise((resolve) =>
      execFile('timeout', ['-s', 'INT', String(seconds), 'strace', '-f', ...args, '-p', String(pid)], () => resolve()),
    );
  // Which process is at the other end of each local socket in the timeline.
  execFile('ss', ['-xpn'], (_error, out) => writeFileSync(`${file}.sockets`, out ?? ''));
  await strace(3, ['-tt', '-yy', '-o', `${file}.timeline`]);
  await strace(Math.max(2, windowMs / 1000 - 4), ['-c', '-o', `${file}.summary`]);
}

const PHASES = [
  ['bare-hidden', 'bare window, hidden'],
  ['idle-hidden', 'app, popover hidden, no timer'],
  ['timer-hidden', 'app, popover hidden, timer running'],
  ['bare-visible', 'bare window, shown'],
  ['idle-visible', 'app, popover shown, no timer'],
  ['timer-visible', 'app, popover shown, timer running'],
  ['bare-live', 'bare window, shown, dot and figure'],
];
const results = Object.fromEntries(PHASES.map(([key]) => [key, []]));
const total = (r) => PROCESSES.reduce((sum, name) => sum + (r[name]?.cpu ?? 0), 0);
const label = (key) => PHASES.find(([k]) => k === key)[1];

function roundLine(key, r) {
  const parts = PROCESSES.map((name) => `${name} ${(r[name]?.cpu ?? 0).toFixed(3)}`);
  return `  ${label(key).padEnd(36)} ${parts.join('  ')}  total ${total(r).toFixed(3)} % of a core`;
}

// "process:thread" → its share in each round (0 where it did not run).
function threadShares(runs) {
  const shares = {};
  runs.forEach((r, i) => {
    for (const name of PROCESSES) {
      for (const [thread, cpu] of Object.entries(r[name]?.threads ?? {})) {
        const key = `${name}:${thread}`;
        shares[key] ??= runs.map(() => 0);
        shares[key][i] += cpu;
      }
    }
  });
  return Object.entries(shares)
    .filter(([, values]) => Math.max(...values) >= THREAD_FLOOR)
    .sort(([, a], [, b]) => median(b) - median(a));
}

function report(key) {
  const runs = results[key];
  console.log(`${label(key)}:`);
  for (const name of PROCESSES) {
    const cpu = runs.map((r) => r[name]?.cpu ?? 0);
    const wakeups = runs.map((r) => r[name]?.wakeups ?? 0);
    console.log(`  ${name.padEnd(8)} ${spread(cpu, 3)} % of a core, ${spread(wakeups, 1)} wake-ups/s`);
  }
  console.log(`  total    ${spread(runs.map(total), 3)} % of a core`);
  for (const [thread, values] of threadShares(runs)) console.log(`    ${thread.padEnd(30)} ${spread(values, 3)} %`);
}

// The median over the rounds of each round's difference: the bare window and the
// application of one round ran within a minute of each other.
function compare(app, bare) {
  const diffs = results[app].map((r, i) => total(r) - total(results[bare][i]));
  const sign = (v) => (v >= 0 ? '+' : '') + v.toFixed(3);
  console.log(`  ${label(app).padEnd(36)} ${spread(results[app].map(total), 3)} %, ` +
    `${sign(median(diffs))} (${sign(Math.min(...diffs))} to ${sign(Math.max(...diffs))}) against the bare window`);
}

await scenario(async () => {
  await startApp();
  const search = await signIn();
  const app = appProcesses(Number(readFileSync(process.env.ZORVANTO_APP_PID, 'utf8')));
  // One timer from the picker, so the toggle shortcut has something to continue.
  await startTimer(search);
  await toggleTimer(false);
  await hidePopover();
  step(`signed in; ${rounds} rounds of seven ${windowMs / 1000} s windows`);

  for (let round = 1; round <= rounds; round += 1) {
    const figures = {};
    figures['bare-hidden'] = await bareWindow('hidden');
    await sleep(SETTLE_MS);
    figures['idle-hidden'] = await cpuOver(app, windowMs);
    await toggleTimer(true);
    await sleep(HIDDEN_TIMER_SETTLE_MS);
    const traced = process.env.BENCH_TRACE;
    const tracing = round === 1 && traced ? traceDuring(app[traced] ?? null, join(process.argv[4], `strace-${traced}`)) : null;
    figures['timer-hidden'] = await cpuOver(app, windowMs);
    await tracing;
    await toggleTimer(false);

    figures['bare-visible'] = await bareWindow('shown');
    await showPopover();
    await sleep(SETTLE_MS);
    figures['idle-visible'] = await cpuOver(app, windowMs);
    await toggleTimer(true);
    await sleep(SETTLE_MS);
    figures['timer-visible'] = await cpuOver(app, windowMs);
    await toggleTimer(false);
    await hidePopover();
    figures['bare-live'] = await bareWindow('live-dot');

    console.log(`round ${round}:`);
    for (const [key] of PHASES) {
      results[key].push(figures[key]);
      console.log(roundLine(key, figures[key]));
    }
  }
  console.log(`\nmedian (min–max) over ${rounds} rounds of ${windowMs / 1000} s:`);
  for (const [key] of PHASES) report(key);
  console.log('\nthe application against the bare window of the same round (median of the differences):');
  compare('idle-hidden', 'bare-hidden');
  compare('timer-hidden', 'bare-hidden');
  compare('idle-visible', 'bare-visible');
  compare('timer-visible', 'bare-visible');
  // The shown timer's budget: the shown popover without a timer plus twice a bare
  // window that paints the same dot and figure (10 and 1 times a second).
  const budgets = results['timer-visible'].map(
    (r, i) => total(r) - (total(results['idle-visible'][i]) + 2 * total(results['bare-live'][i])),
  );
  const sign = (v) => (v >= 0 ? '+' : '') + v.toFixed(3);
  console.log(`  ${label('timer-visible').padEnd(36)} ${sign(median(budgets))} (${sign(Math.min(...budgets))} to ` +
    `${sign(Math.max(...budgets))}) against shown without a timer plus twice the bare dot and figure`);
});
