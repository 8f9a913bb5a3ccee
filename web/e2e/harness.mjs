// Starts what the end-to-end tests run against: the local backend and site, the
// built page on a small static server, and Chromium with a fake shell injected.
import { spawn, spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, existsSync } from 'node:fs';
import { createServer as createHttpServer } from 'node:http';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { ARTIFACTS, VIEWPORT, launchOptions } from './config.mjs';

const webDir = fileURLToPath(new URL('..', import.meta.url));
const serverDir = join(webDir, '..', 'backend', 'server');

export function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

export async function startBackend() {
  const dataDir = mkdtempSync(join(tmpdir(), 'zorvanto-e2e-backend-'));
  const port = await freePort();
  const child = spawn(
    'npm',
    ['--prefix', serverDir, 'start', '--', '--port', String(port), '--data-dir', dataDir, '--seed-demo'],
    { detached: true, stdio: ['ignore', 'pipe', 'pipe'] },
  );
  const url = await new Promise((resolve, reject) => {
    let output = '';
    const timer = setTimeout(() => reject(new Error(`backend not ready:\n${output}`)), 90_000);
    const take = (chunk) => {
      output += chunk.toString();
      const match = /backend ready on (\S+)/.exec(output);
      if (match) {
        clearTimeout(timer);
        resolve(match[1]);
      }
    };
    child.stdout.on('data', take);
    child.stderr.on('data', take);
    child.once('exit', (code) => reject(new Error(`backend exited (${code}):\n${output}`)));
  });
  const key = spawnSync('node', [join(serverDir, 'dist/main.js'), '--print-anon-key', '--data-dir', dataDir], {
    encoding: 'utf8',
  });
  const anonKey = key.stdout.trim();
  return {
    url,
    anonKey,
    dataDir,
    async stop() {
      if (child.exitCode === null) {
        await new Promise((resolve) => {
          const timer = setTimeout(() => {
            try {
              process.kill(-child.pid, 'SIGKILL');
            } catch {}
            resolve();
          }, 20_000);
          child.once('exit', () => {
            clearTimeout(timer);
            resolve();
          });
          process.kill(-child.pid, 'SIGTERM');
        });
      }
      rmSync(dataDir, { recursive: true, force: true });
    },
  };
}

/** Builds the page against the given backend into its own folder. */
export function buildPage(backend) {
  const outDir = join(webDir, 'e2e', '.dist');
  const result = spawnSync('npx', ['vite', 'build', '--outDir', outDir, '--emptyOutDir'], {
    cwd: webDir,
    encoding: 'utf8',
    env: {
      ...process.env,
      VITE_BACKEND_URL: backend.url,
      VITE_BACKEND_PUBLIC_KEY: backend.anonKey,
      VITE_SITE_BASE_URL: backend.url,
    },
  });
  if (result.status !== 0) throw new Error(`build failed:\n${result.stdout}\n${result.stderr}`);
  return outDir;
}

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.svg': 'image/svg+xml' };

export async function servePage(dir) {
  const port = await freePort();
  const server = createHttpServer((req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname)).replace(/^(\.\.[/\\])+/, '');
    let file = join(dir, path);
    if (!file.startsWith(dir) || !existsSync(file) || path === '/') file = join(dir, 'index.html');
    res.writeHead(200, { 'content-type': TYPES[extname(file)] ?? 'application/octet-stream' });
    res.end(readFileSync(file));
  });
  await new Promise((resolve) => server.listen(port, '127.0.0.1', resolve));
  return { url: `http://127.0.0.1:${port}/`, stop: () => new Promise((r) => server.close(r)) };
}

// Runs in the page before any of its scripts: the object the shell would inject.
function fakeShell() {
  const calls = [];
  const listeners = new Map();
  let next = 1;
  const answers = {
    set_tray_timer: () => null,
    set_language: () => null,
    set_prefs: () => ({ openOk: true, toggleOk: true }),
    get_autostart: () => localStorage.getItem('fake.autostart') === 'true',
    set_autostart: (a) => {
      localStorage.setItem('fake.autostart', String(a.enabled));
      return a.enabled;
    },
    take_pending_auth_url: () => null,
    open_browser_sign_in: () => null,
    open_dashboard: () => null,
    open_dashboard_as: () => null,
    reveal_popover: () => null,
    quit_app: () => null,
    'plugin:app|version': () => '0.1.24',
    'plugin:window|hide': () => null,
    'plugin:notification|is_permission_granted': () => true,
    'plugin:notification|notify': () => null,
  };
  window.__fakeShell = {
    calls,
    emit(event, payload) {
      for (const [id, l] of listeners) if (l.event === event) l.handler({ event, id, payload });
    },
    listening: (event) => [...listeners.values()].some((l) => l.event === event),
  };
  window.__ZORVANTO_INTERNALS__ = Object.freeze({
    invoke(cmd, args) {
      calls.push({ cmd, args: args === undefined ? null : JSON.parse(JSON.stringify(args)) });
      const answer = answers[cmd];
      if (answer === undefined) return Promise.reject(`Command ${cmd} not found`);
      return Promise.resolve(answer(args));
    },
    listen(event, handler) {
      const id = next++;
      listeners.set(id, { event, handler });
      return Promise.resolve(async () => void listeners.delete(id));
    },
  });
}

export async function openBrowser() {
  const { profile, options } = launchOptions();
  const context = await chromium.launchPersistentContext(profile, { ...options, viewport: VIEWPORT });
  await context.addInitScript(fakeShell);
  return {
    context,
    async close() {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

export async function screenshot(page, name) {
  mkdirSync(ARTIFACTS, { recursive: true });
  for (const scheme of ['light', 'dark']) {
    await page.emulateMedia({ colorScheme: scheme });
    // Let the colour transitions finish before the picture is taken.
    await page.waitForTimeout(400);
    await page.screenshot({ path: fileURLToPath(new URL(`${name}-${scheme}.png`, ARTIFACTS)), omitBackground: false });
  }
  await page.emulateMedia({ colorScheme: 'light' });
}
