// What the benchmarks read from /proc: an application's three processes (the UI
// process and its web and network processes), their scheduler time and wake-ups
// per thread, and their memory.
import { readdirSync, readFileSync } from 'node:fs';

const read = (path) => {
  try {
    return readFileSync(path, 'utf8');
  } catch {
    return null;
  }
};

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function children(pid) {
  const found = [];
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    const stat = read(`/proc/${name}/stat`);
    if (stat === null) continue;
    // The command name may hold blanks and brackets; the fields after it do not.
    const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
    if (ppid === pid) found.push(Number(name));
  }
  return found;
}

const comm = (pid) => (read(`/proc/${pid}/comm`) ?? '').trim();

/** { ui, web, network } pids of the application whose UI process is `pid` (null while not started). */
export function appProcesses(pid) {
  const kids = children(pid);
  return {
    ui: pid,
    web: kids.find((p) => comm(p).startsWith('WebKitWebProces')) ?? null,
    network: kids.find((p) => comm(p).startsWith('WebKitNetworkPr')) ?? null,
  };
}

/** Per thread of `pid`: its name ("main" for the process's own thread), scheduler time (ns) and voluntary context switches. */
export function schedSample(pid) {
  const threads = new Map();
  let tasks = [];
  try {
    tasks = readdirSync(`/proc/${pid}/task`);
  } catch {
    return threads;
  }
  for (const tid of tasks) {
    const sched = read(`/proc/${pid}/task/${tid}/schedstat`);
    const status = read(`/proc/${pid}/task/${tid}/status`);
    const m = status && /^voluntary_ctxt_switches:\s+(\d+)/m.exec(status);
    const name = Number(tid) === pid ? 'main' : (read(`/proc/${pid}/task/${tid}/comm`) ?? '?').trim();
    if (sched !== null && m) threads.set(tid, { name, ns: Number(sched.split(' ')[0]), wakeups: Number(m[1]) });
  }
  return threads;
}

/**
 * Each process's share of one core (%) and wake-ups per second over `ms`, from
 * the threads alive at the end (a thread started meanwhile counts from zero),
 * with the share of each thread name (threads of one name summed) in `threads`.
 * A thread's voluntary switch is a sleep, so it is one wake-up later.
 */
export async function cpuOver(procs, ms) {
  const entries = Object.entries(procs).filter(([, pid]) => pid !== null);
  const before = Object.fromEntries(entries.map(([name, pid]) => [name, schedSample(pid)]));
  const start = process.hrtime.bigint();
  await sleep(ms);
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  const result = {};
  for (const [name, pid] of entries) {
    let ns = 0;
    let wakeups = 0;
    const threads = {};
    for (const [tid, now] of schedSample(pid)) {
      const then = before[name].get(tid) ?? { ns: 0, wakeups: 0 };
      ns += now.ns - then.ns;
      wakeups += now.wakeups - then.wakeups;
      threads[now.name] = (threads[now.name] ?? 0) + ((now.ns - then.ns) / 1e9 / seconds) * 100;
    }
    result[name] = { cpu: (ns / 1e9 / seconds) * 100, wakeups: wakeups / seconds, threads };
  }
  return result;
}

function rollup(pid) {
  const text = read(`/proc/${pid}/smaps_rollup`) ?? '';
  const field = (name) => Number(new RegExp(`^${name}:\\s+(\\d+)`, 'm').exec(text)?.[1] ?? 0);
  return { pss: field('Pss'), private: field('Private_Clean') + field('Private_Dirty') };
}

/** PSS and private memory (kB) summed over the processes. */
export function memoryOf(procs) {
  let pss = 0;
  let priv = 0;
  for (const pid of Object.values(procs)) {
    if (pid === null) continue;
    const r = rollup(pid);
    pss += r.pss;
    priv += r.private;
  }
  return { pss, private: priv };
}

export const median = (values) => {
  const sorted = values.toSorted((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

/** "median (min–max)" with `digits` decimals. */
export const spread = (values, digits = 2) =>
  `${median(values).toFixed(digits)} (${Math.min(...values).toFixed(digits)}–${Math.max(...values).toFixed(digits)})`;
