// CPU cost of the signed-in application with its popover hidden, with no timer
// and with a timer running for real, against a bare WebKitGTK window on the same
// desktop. For each of the three processes (UI, web, network): its share of one
// core from the threads' scheduler times, and its wake-ups per second (voluntary
// context switches). Rounds alternate bare, app without timer, app with timer.
// Started by cpu.sh through the whole-application runner.
import { execFile, spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import {
  driver, running, scenario, signIn, startApp, startTimer, step, until, xdotool,
} from '../tests/whole_app/harness.mjs';
import { appProcesses, cpuOver, sleep, spread } from './procs.mjs';

const buildDir = dirname(process.env.ZORVANTO_APP);
const rounds = Number(process.env.BENCH_ROUNDS ?? 3);
const windowMs = Number(process.env.BENCH_SECONDS ?? 30) * 1000;
const SETTLE_MS = 5_000;
const BARE_SETTLE_MS = 8_000; // the bare window's first seconds are its own start-up
const TOGGLE = 'ctrl+alt+super+s';

const visibility = () => driver.execute('return document.visibilityState');
const hidePopover = () =>
  driver.execute("window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape' }))");

async function bareWindow() {
  const home = mkdtempSync(join(tmpdir(), 'zorvanto-bench-'));
  const env = { ...process.env, HOME: home, XDG_RUNTIME_DIR: home, XDG_CACHE_HOME: join(home, 'cache') };
  const child = spawn(join(buildDir, 'bench', 'bare-webview'), [], { env, stdio: 'ignore' });
  await sleep(BARE_SETTLE_MS);
  const procs = appProcesses(child.pid);
  const figures = await cpuOver(procs, windowMs);
  const ended = new Promise((resolve) => child.once('exit', resolve));
  child.kill('SIGTERM');
  await ended;
  rmSync(home, { recursive: true, force: true });
  return figures;
}

// BENCH_TRACE=ui|web|network: also trace that process's system calls while the
// first round's timer runs (strace -f), as a summary and as a 3 s timeline.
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

const results = { bare: [], idle: [], timer: [] };
function report(phase) {
  const runs = results[phase];
  console.log(`${phase}:`);
  for (const name of ['ui', 'web', 'network']) {
    const cpu = runs.map((r) => r[name]?.cpu ?? 0);
    const wakeups = runs.map((r) => r[name]?.wakeups ?? 0);
    console.log(`  ${name.padEnd(8)} ${spread(cpu, 3)} % of a core, ${spread(wakeups, 1)} wake-ups/s`);
  }
  const total = runs.map((r) => Object.values(r).reduce((sum, p) => sum + p.cpu, 0));
  console.log(`  total    ${spread(total, 3)} % of a core`);
}

await scenario(async () => {
  await startApp();
  const search = await signIn();
  const app = appProcesses(Number(readFileSync(process.env.ZORVANTO_APP_PID, 'utf8')));
  // One timer from the picker, so the toggle shortcut has something to continue.
  await startTimer(search);
  xdotool('key', TOGGLE);
  await until(async () => !(await running()), 'the timer to stop');
  await hidePopover();
  await until(async () => (await visibility()) === 'hidden', 'the popover to hide');
  step(`signed in, popover ${await visibility()}; ${rounds} rounds of ${windowMs / 1000} s`);

  for (let round = 1; round <= rounds; round += 1) {
    results.bare.push(await bareWindow());
    await sleep(SETTLE_MS);
    results.idle.push(await cpuOver(app, windowMs));
    xdotool('key', TOGGLE);
    await until(running, 'the toggle to start the timer', 15_000);
    await sleep(SETTLE_MS);
    const traced = process.env.BENCH_TRACE;
    const tracing = round === 1 && traced ? traceDuring(app[traced] ?? null, join(process.argv[4], `strace-${traced}`)) : null;
    results.timer.push(await cpuOver(app, windowMs));
    await tracing;
    xdotool('key', TOGGLE);
    await until(async () => !(await running()), 'the toggle to stop the timer', 15_000);
    step(`round ${round} done (popover ${await visibility()})`);
  }
  console.log(`median (min–max) over ${rounds} rounds of ${windowMs / 1000} s:`);
  report('bare');
  report('idle');
  report('timer');
});
