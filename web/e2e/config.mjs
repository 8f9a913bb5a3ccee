// Where the browser is and how it is started for the end-to-end tests. The
// fresh profile folder is handed to Chromium as its --user-data-dir.
import { mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export const CHROMIUM = process.env.ZORVANTO_CHROMIUM ?? '/usr/bin/chromium';
export const VIEWPORT = { width: 448, height: 618 };
export const ARTIFACTS = new URL('./artifacts/', import.meta.url);

export function launchOptions() {
  const profile = mkdtempSync(join(tmpdir(), 'zorvanto-e2e-profile-'));
  return {
    profile,
    options: {
      executablePath: CHROMIUM,
      headless: true,
      args: [
        '--headless',
        '--no-sandbox',
        '--disable-gpu',
        '--disable-quic',
        '--no-first-run',
        '--disable-background-networking',
        '--disable-component-update',
        '--disable-sync',
      ],
    },
  };
}
