// Start-up time and memory of the application against a bare WebKitGTK window,
// in pairs (bare, app, bare, app, …) on the same desktop. Started by
// startup_memory.sh through the whole-application runner, which provides the
// desktop; the two benchmark programs are started here directly.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { appProcesses, memoryOf, sleep, spread } from './procs.mjs';

const buildDir = dirname(process.env.ZORVANTO_APP);
const pairs = Number(process.env.BENCH_PAIRS ?? 5);
const SETTLE_MS = 3_000; // the figure is read 3 s after the page has loaded

// Runs PROGRAM in a fresh home until it has loaded: { script, message, pss } in ms and kB.
async function measure(name) {
  const home = mkdtempSync(join(tmpdir(), 'zorvanto-bench-'));
  const env = {
    ...process.env,
    HOME: home,
    XDG_RUNTIME_DIR: home,
    XDG_DATA_HOME: join(home, 'data'),
    XDG_CACHE_HOME: join(home, 'cache'),
    XDG_CONFIG_HOME: join(home, 'config'),
  };
  const start = Date.now();
  const child = spawn(join(buildDir, 'bench', name), [], { env, stdio: ['ignore', 'ignore', 'pipe'] });
  let log = '';
  child.stderr.on('data', (chunk) => (log += chunk));
  const mark = (what) => Number(new RegExp(`^${what} ([\\d.]+)`, 'm').exec(log)?.[1] ?? NaN);
  const wantsMessage = name !== 'bare-webview';
  const deadline = Date.now() + 20_000;
  while (Number.isNaN(mark('first-script-ms')) || (wantsMessage && Number.isNaN(mark('first-message-ms')))) {
    if (Date.now() > deadline) throw new Error(`${name} did not report its first script and message:\n${log}`);
    await sleep(20);
  }
  await sleep(SETTLE_MS);
  const memory = memoryOf(appProcesses(child.pid));
  const ended = new Promise((resolve) => child.once('exit', resolve));
  child.kill('SIGTERM');
  await ended;
  rmSync(home, { recursive: true, force: true });
  return {
    script: mark('first-script-ms') - start,
    message: mark('first-message-ms') - start,
    pss: memory.pss,
    private: memory.private,
  };
}

await measure('bare-webview'); // warms the file cache; not counted
await measure('zorvanto-bench');
const ratios = { script: [], message: [], pss: [], private: [] };
for (let i = 1; i <= pairs; i += 1) {
  const bare = await measure('bare-webview');
  const app = await measure('zorvanto-bench');
  ratios.script.push(app.script / bare.script);
  ratios.message.push(app.message / bare.script);
  ratios.pss.push(app.pss / bare.pss);
  ratios.private.push(app.private / bare.private);
  console.log(
    `pair ${i}: bare first script ${bare.script.toFixed(0)} ms, PSS ${bare.pss} kB; ` +
      `app first script ${app.script.toFixed(0)} ms, first message ${app.message.toFixed(0)} ms, PSS ${app.pss} kB; ` +
      `private ${bare.private} / ${app.private} kB`,
  );
}
console.log(`ratios over ${pairs} pairs, median (min–max):`);
console.log(`  app first script / bare first script   ${spread(ratios.script)}`);
console.log(`  app first message / bare first script  ${spread(ratios.message)}`);
console.log(`  app PSS / bare PSS                     ${spread(ratios.pss)}`);
// PSS shares each library's pages among every process that maps them, so it moves
// with whatever else runs on the machine; private memory does not.
console.log(`  app private / bare private             ${spread(ratios.private)}`);
