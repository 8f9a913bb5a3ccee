// Replays queued timer writes against the local backend: N records are queued
// while the page is offline, then one flush sends them all. Prints the flush
// time and how much of it the queue spends outside the requests (its own
// bookkeeping of the stored queue). Starts its own backend on a throw-away
// data folder; loopback only, bounded by the sizes given.
//   npm --prefix web run bench:queue [-- --sizes 100,1000]
import { spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import { runnerImport } from 'vite';

const webDir = fileURLToPath(new URL('..', import.meta.url));
const serverDir = join(webDir, '..', 'backend', 'server');
const { values } = parseArgs({ options: { sizes: { type: 'string' } } });
const sizes = (values.sizes ?? '100,1000')
  .split(',')
  .map(Number)
  .filter((n) => Number.isInteger(n) && n >= 2 && n <= 5000);

// Node 20 has no WebSocket; the client wants one at creation but never opens it here.
globalThis.WebSocket ??= class {};

async function load(path) {
  return (await runnerImport(join(webDir, path), { root: webDir, configFile: false, logLevel: 'silent' })).module;
}

function startBackend(dataDir) {
  const child = spawn('npm', ['--prefix', serverDir, 'start', '--', '--port', '0', '--data-dir', dataDir, '--seed-demo'], {
    detached: true,
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const ready = new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', (d) => {
      out += d.toString();
      const m = /backend ready on (\S+)/.exec(out);
      if (m) resolve(m[1]);
    });
    child.once('exit', (code) => reject(new Error(`backend exited (${code})`)));
  });
  const stop = () =>
    new Promise((resolve) => {
      if (child.exitCode !== null) return resolve();
      child.once('exit', () => resolve());
      // Our own group: npm and the server under it, which stops its database.
      process.kill(-child.pid, 'SIGTERM');
    });
  return { ready, stop };
}

function memoryStorage() {
  const map = new Map();
  return {
    getItem: (k) => (map.has(k) ? map.get(k) : null),
    setItem: (k, v) => void map.set(k, String(v)),
    removeItem: (k) => void map.delete(k),
  };
}

async function replay(n, { queue: queueModule, backendCall, formats }, client, projectId) {
  const storage = memoryStorage();
  let online = false;
  let inSend = 0;
  const queue = queueModule.createWriteQueue({
    storage: () => storage,
    send: async (op) => {
      if (!online) throw { message: 'TypeError: fetch failed', code: '' };
      const t = performance.now();
      try {
        await backendCall.sendOpWith(client, op);
      } finally {
        inSend += performance.now() - t;
      }
    },
    now: () => new Date(),
    rejectedText: () => 'rejected',
  });
  // Pairs of start and stop, one second each, ending now.
  const base = Date.now() - n * 1000 - 60_000;
  for (let i = 0; i < n / 2; i++) {
    const entryId = crypto.randomUUID();
    const startedAt = new Date(base + i * 2000);
    await queue.enqueueOp(
      queueModule.startOp({
        entryId,
        projectId,
        taskId: null,
        notes: null,
        startedAt: startedAt.toISOString(),
        entryDate: formats.localDay(startedAt),
      }),
    );
    await queue.enqueueOp(queueModule.stopOp(entryId, new Date(startedAt.getTime() + 1000).toISOString()));
  }
  online = true;
  const t0 = performance.now();
  const result = await queue.flushQueue();
  const total = performance.now() - t0;
  if (result.flushed !== n || result.remaining !== 0 || queue.readFailed().length !== 0) {
    throw new Error(`replay of ${n} ended with ${JSON.stringify(result)} and ${queue.readFailed().length} failed`);
  }
  return { total, bookkeeping: total - inSend };
}

async function main() {
  const dataDir = mkdtempSync(join(tmpdir(), 'zorvanto-queue-bench-'));
  const server = startBackend(dataDir);
  try {
    const url = await server.ready;
    const key = spawnSync('node', [join(serverDir, 'dist/main.js'), '--print-anon-key', '--data-dir', dataDir], {
      encoding: 'utf8',
    });
    const anonKey = key.stdout.trim();
    const modules = {
      queue: await load('src/data/queue.ts'),
      backendCall: await load('src/data/sendOp.ts'),
      backend: await load('src/data/backend.ts'),
      formats: await load('src/texts/formats.ts'),
    };
    const client = modules.backend.createBackendClient(url, anonKey, { persistSession: false });
    const { error } = await client.auth.signInWithPassword({ email: 'demo@zorvanto.app', password: 'demo-password' });
    if (error) throw error;
    const projects = await client.from('projects').select('id').is('archived_at', null).limit(1).single();
    if (projects.error) throw projects.error;

    await replay(20, modules, client, projects.data.id); // warm-up: connections, prepared statements
    for (const n of sizes) {
      const { total, bookkeeping } = await replay(n, modules, client, projects.data.id);
      console.log(
        `replay ${String(n).padStart(5)} queued writes: ${(total / 1000).toFixed(2)} s, ` +
          `bookkeeping ${bookkeeping.toFixed(0)} ms (${((100 * bookkeeping) / total).toFixed(1)} %), ` +
          `${(total / n).toFixed(2)} ms per write`,
      );
    }
  } finally {
    await server.stop();
    rmSync(dataDir, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
