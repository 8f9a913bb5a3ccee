// @vitest-environment node
// The built page in Debian's Chromium: appearance, the margin press, the crash screen.
import { existsSync } from 'node:fs';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { createServer, type Server } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium, type Browser, type Page } from 'playwright-core';
import { build } from 'vite';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

const CHROMIUM = process.env['ZORVANTO_CHROMIUM'] ?? '/usr/bin/chromium';
const root = fileURLToPath(new URL('..', import.meta.url));
const TYPES: Record<string, string> = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css' };

let outDir = '';
let server: Server | null = null;
let base = '';
let browser: Browser | null = null;
// One page for all: opening a page in this Chromium costs seconds, a navigation little.
let page: Page;

function serve(dir: string): Promise<{ server: Server; url: string }> {
  const s = createServer((req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url ?? '/', 'http://x').pathname));
    const file = join(dir, path === '/' ? 'index.html' : path);
    if (!file.startsWith(dir)) {
      res.writeHead(403).end();
      return;
    }
    readFile(file).then(
      (body) => res.writeHead(200, { 'content-type': TYPES[extname(file)] ?? 'application/octet-stream' }).end(body),
      () => res.writeHead(404).end(),
    );
  });
  return new Promise((resolve) =>
    s.listen(0, '127.0.0.1', () => {
      const address = s.address();
      resolve({ server: s, url: `http://127.0.0.1:${typeof address === 'object' && address ? address.port : 0}` });
    }),
  );
}

/** A stand-in for the shell's injected object that records the commands it gets. */
function fakeShellScript() {
  const calls: Array<{ cmd: string; args: unknown }> = [];
  (window as unknown as { __calls: typeof calls }).__calls = calls;
  (window as unknown as { __ZORVANTO_INTERNALS__: unknown }).__ZORVANTO_INTERNALS__ = Object.freeze({
    invoke(cmd: string, args?: unknown) {
      calls.push({ cmd, args });
      if (cmd === 'set_prefs') return Promise.resolve({ openOk: true, toggleOk: true });
      return Promise.resolve(null);
    },
    listen() {
      return Promise.resolve(() => Promise.resolve());
    },
  });
}

const commands = (page: Page) =>
  page.evaluate(() => (window as unknown as { __calls: Array<{ cmd: string }> }).__calls.map((c) => c.cmd));

describe.skipIf(!existsSync(CHROMIUM))('built page in Chromium', { timeout: 30_000 }, () => {
  beforeAll(async () => {
    outDir = await mkdtemp(join(tmpdir(), 'zorvanto-e2e-'));
    await build({
      root,
      logLevel: 'silent',
      build: {
        outDir,
        emptyOutDir: true,
        rollupOptions: { input: { index: join(root, 'index.html'), crash: join(root, 'test/e2e/crash.html') } },
      },
    });
    ({ server, url: base } = await serve(outDir));
    browser = await chromium.launch({ executablePath: CHROMIUM, args: ['--no-sandbox', '--disable-gpu'] });
    page = await browser.newPage({ viewport: { width: 448, height: 618 } });
    await page.addInitScript(fakeShellScript);
  }, 60_000);

  afterAll(async () => {
    await browser?.close();
    await new Promise((r) => (server ? server.close(r) : r(null)));
    if (outDir !== '') await rm(outDir, { recursive: true, force: true });
  });

  async function open(path: string) {
    await page.emulateMedia({ colorScheme: 'light' });
    await page.goto(`${base}${path}`);
    return page;
  }

  it('follows the system appearance live', async () => {
    const page = await open('/');
    const panel = page.locator('.poppanel');
    await expect.poll(() => panel.evaluate((e) => getComputedStyle(e).backgroundColor)).toBe('rgb(252, 251, 250)');
    expect(await page.evaluate(() => document.documentElement.classList.contains('dark'))).toBe(false);

    await page.emulateMedia({ colorScheme: 'dark' });
    await expect.poll(() => page.evaluate(() => document.documentElement.classList.contains('dark'))).toBe(true);
    expect(await panel.evaluate((e) => getComputedStyle(e).backgroundColor)).toBe('rgb(36, 32, 29)');

    await page.emulateMedia({ colorScheme: 'light' });
    await expect.poll(() => page.evaluate(() => document.documentElement.classList.contains('dark'))).toBe(false);
  });

  it('hides the popover on a press in the transparent margin only', async () => {
    const page = await open('/');
    const panel = await page.locator('.poppanel').boundingBox();
    expect(panel).not.toBeNull();
    // Linux: no notch, the panel starts 24 px down.
    expect(panel!.y).toBe(24);
    expect(await page.locator('.poparrow').isVisible()).toBe(false);

    await page.mouse.click(panel!.x + 20, panel!.y + 20);
    expect(await commands(page)).not.toContain('plugin:window|hide');

    await page.mouse.click(10, 600);
    await expect.poll(() => commands(page)).toContain('plugin:window|hide');
  });

  it('shows the crash screen with its texts when a component fails', async () => {
    const page = await open('/test/e2e/crash.html');
    const alert = page.getByRole('alert');
    await alert.waitFor();
    expect(await alert.getByRole('heading').textContent()).toBe('Something went wrong');
    expect(await alert.textContent()).toContain('Error: the picker could not render');
    expect(await page.getByRole('button', { name: 'Reload' }).isVisible()).toBe(true);
    // The frame is gone: the crash screen is drawn straight onto the window.
    expect(await page.locator('.popshell').count()).toBe(0);
  });
});
