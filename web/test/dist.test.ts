// @vitest-environment node
// The shell embeds exactly what the build emits, so the build's shape is part of
// the page's interface: one page, one module, one style sheet, five lazy modules.
import { mkdtemp, readdir, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join, relative } from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'vite';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

const root = fileURLToPath(new URL('..', import.meta.url));
let outDir = '';
let files: string[] = [];

async function listFiles(dir: string): Promise<string[]> {
  const entries = await readdir(dir, { withFileTypes: true, recursive: true });
  return entries
    .filter((e) => e.isFile())
    .map((e) => relative(dir, join(e.parentPath, e.name)))
    .sort();
}

const read = (name: string) => readFile(join(outDir, name), 'utf8');
const one = (pattern: RegExp) => {
  const found = files.filter((f) => pattern.test(f));
  expect(found, String(pattern)).toHaveLength(1);
  return found[0] as string;
};

beforeAll(async () => {
  outDir = await mkdtemp(join(tmpdir(), 'zorvanto-dist-'));
  await build({ root, logLevel: 'silent', build: { outDir, emptyOutDir: true } });
  files = await listFiles(outDir);
}, 60_000);

afterAll(async () => {
  if (outDir !== '') await rm(outDir, { recursive: true, force: true });
});

describe('built page', () => {
  it('holds the page, the module, the style sheet and the five lazy modules, nothing else', () => {
    const hashed = (name: string, ext: string) => new RegExp(`^assets/${name}-[\\w-]{8}\\.${ext}$`);
    const expected = [
      'index.html',
      one(hashed('index', 'css')),
      one(hashed('event', 'js')),
      one(hashed('window', 'js')),
      one(hashed('notification', 'js')),
      one(hashed('realtime', 'js')),
      one(hashed('SettingsScreen', 'js')),
      one(hashed('index', 'js')),
    ];
    expect(files).toEqual(expected.sort());
  });

  it('is the 13-line page naming the built module and style sheet', async () => {
    const js = one(/^assets\/index-.*\.js$/);
    const css = one(/^assets\/index-.*\.css$/);
    expect(await read('index.html')).toBe(
      [
        '<!doctype html>',
        '<html lang="en">',
        '  <head>',
        '    <meta charset="UTF-8" />',
        '    <meta name="viewport" content="width=device-width, initial-scale=1.0" />',
        '    <title>Zorvanto</title>',
        `    <script type="module" crossorigin src="/${js}"></script>`,
        `    <link rel="stylesheet" crossorigin href="/${css}">`,
        '  </head>',
        '  <body>',
        '    <div id="root"></div>',
        '  </body>',
        '</html>',
        '',
      ].join('\n'),
    );
  });

  it('loads the lazy modules by relative name on demand, the window one with the event one', async () => {
    const app = await read(one(/^assets\/index-.*\.js$/));
    const lazy = (name: string) => one(new RegExp(`^assets/${name}-`)).slice('assets/'.length);
    const [event, win] = [lazy('event'), lazy('window')];
    for (const chunk of [event, win, lazy('notification'), lazy('realtime'), lazy('SettingsScreen')]) {
      expect(app).toContain(`import(\`./${chunk}\`)`);
    }
    // The app module imports none of them statically, and carries no unused backend parts.
    expect(app).not.toMatch(/^import\b/);
    for (const unused of ['phx_join', 'storage/v1', 'functions/v1']) expect(app).not.toContain(unused);
    expect(await read(`assets/${win}`)).toContain(`from"./${event}"`);
  });

  it('styles with the product tokens only, the frame included', async () => {
    const css = await read(one(/^assets\/index-.*\.css$/));
    for (const rule of ['.popshell', '.poparrow', '.poppanel', '.platform-bottom-tray', '.dark']) {
      expect(css).toContain(rule);
    }
    expect(css).toContain('--color-marigold-500:#f59e0b');
    // The utility library's own palette never reaches the sheet.
    expect(css).not.toMatch(/--color-(red|blue|slate|gray)-\d+/);
  });
});
