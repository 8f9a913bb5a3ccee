// Starts the local stand-in backend for the tests that need data, on a free port
// with a throw-away data folder, when it is there and starts; otherwise those
// tests are skipped and the rest run as usual.
import { spawn, spawnSync, type ChildProcess } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import type { TestProject } from 'vitest/node';

export interface TestBackendInfo {
  url: string;
  anonKey: string;
}

declare module 'vitest' {
  export interface ProvidedContext {
    backend: TestBackendInfo | null;
  }
}

const serverDir = fileURLToPath(new URL('../../backend/server', import.meta.url));
const START_TIMEOUT_MS = 90_000;

function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const address = server.address();
      const port = typeof address === 'object' && address !== null ? address.port : 0;
      server.close(() => resolve(port));
    });
  });
}

function waitReady(child: ChildProcess): Promise<string> {
  return new Promise((resolve, reject) => {
    let output = '';
    const timer = setTimeout(() => reject(new Error(`backend not ready:\n${output}`)), START_TIMEOUT_MS);
    const take = (chunk: Buffer) => {
      output += chunk.toString();
      const match = /backend ready on (\S+)/.exec(output);
      if (match?.[1] !== undefined) {
        clearTimeout(timer);
        resolve(match[1]);
      }
    };
    child.stdout?.on('data', take);
    child.stderr?.on('data', take);
    child.once('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`backend exited (${code}):\n${output}`));
    });
  });
}

function stop(child: ChildProcess): Promise<void> {
  if (child.exitCode !== null || child.pid === undefined) return Promise.resolve();
  return new Promise((resolve) => {
    const timer = setTimeout(() => {
      try {
        process.kill(-child.pid!, 'SIGKILL');
      } catch {
        // already gone
      }
      resolve();
    }, 20_000);
    child.once('exit', () => {
      clearTimeout(timer);
      resolve();
    });
    // The whole group: npm and the server under it, which stops its database.
    process.kill(-child.pid!, 'SIGTERM');
  });
}

export default async function setup(project: TestProject) {
  project.provide('backend', null);
  if (process.env['ZORVANTO_WEB_NO_BACKEND'] === '1' || !existsSync(join(serverDir, 'package.json'))) return;

  const dataDir = mkdtempSync(join(tmpdir(), 'zorvanto-web-backend-'));
  const port = await freePort();
  const child = spawn(
    'npm',
    ['--prefix', serverDir, 'start', '--', '--port', String(port), '--data-dir', dataDir, '--seed-demo'],
    { detached: true, stdio: ['ignore', 'pipe', 'pipe'] },
  );
  try {
    const url = await waitReady(child);
    const key = spawnSync('node', [join(serverDir, 'dist/main.js'), '--print-anon-key', '--data-dir', dataDir], {
      encoding: 'utf8',
    });
    const anonKey = key.stdout.trim();
    if (key.status !== 0 || anonKey === '') throw new Error(`no anon key: ${key.stderr}`);
    project.provide('backend', { url, anonKey });
  } catch (error) {
    await stop(child);
    rmSync(dataDir, { recursive: true, force: true });
    // CI must not pass by skipping: there the backend is part of the build.
    if (process.env['ZORVANTO_REQUIRE_BACKEND'] === '1') throw error;
    console.warn(`local backend unavailable, its tests are skipped: ${String(error)}`);
    return;
  }

  return async () => {
    await stop(child);
    rmSync(dataDir, { recursive: true, force: true });
  };
}
