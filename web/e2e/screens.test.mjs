// End-to-end: the built page in Chromium against the local backend and site,
// with a fake shell that records commands and lets the test emit events.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { buildPage, openBrowser, screenshot, servePage, startBackend } from './harness.mjs';

let backend;
let site;
let browser;
let page;
let db; // the demo user's access token

const calls = (cmd) => page.evaluate((c) => window.__fakeShell.calls.filter((x) => x.cmd === c), cmd);
const lastTray = async () => (await calls('set_tray_timer')).at(-1)?.args;
const emit = (event, payload) => page.evaluate(([e, p]) => window.__fakeShell.emit(e, p), [event, payload]);

async function until(check, what, timeout = 10_000) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

// The demo user's entries, read over the backend's REST interface as that user.
const entries = async () => {
  const res = await fetch(`${backend.url}/rest/v1/time_entries?select=id,project_id,notes,started_at,ended_at`, {
    headers: { apikey: backend.anonKey, Authorization: `Bearer ${db}` },
  });
  assert.equal(res.status, 200);
  return res.json();
};

async function signInWithPassword() {
  await page.getByText('Use email and password').click();
  await page.locator('#login-email').fill('demo@zorvanto.app');
  await page.locator('#login-password').fill('demo-password');
  await page.getByRole('button', { name: 'Sign in', exact: true }).click();
  await page.getByLabel('Search projects and tasks').waitFor({ timeout: 15_000 });
}

async function pick(name) {
  const search = page.getByLabel('Search projects and tasks');
  await search.fill(name);
  await page.getByRole('option', { name, exact: true }).first().waitFor();
  await search.press('Enter');
  await page.getByTestId('running-figure').waitFor({ timeout: 10_000 });
}

async function signOut() {
  await page.getByRole('button', { name: 'Settings' }).click();
  page.once('dialog', (d) => d.accept());
  await page.getByRole('button', { name: 'Sign out' }).click();
  await page.getByTestId('sign-in-browser').waitFor({ timeout: 10_000 });
}

describe('the popover page', { concurrency: false }, () => {
  before(async () => {
    backend = await startBackend();
    site = await servePage(buildPage(backend));
    browser = await openBrowser();
    page = browser.context.pages()[0] ?? (await browser.context.newPage());
    const res = await fetch(`${backend.url}/auth/v1/token?grant_type=password`, {
      method: 'POST',
      headers: { apikey: backend.anonKey, 'content-type': 'application/json' },
      body: JSON.stringify({ email: 'demo@zorvanto.app', password: 'demo-password' }),
    });
    db = (await res.json()).access_token;
    assert.ok(db);
    await page.goto(site.url);
  });

  after(async () => {
    await browser?.close();
    await site?.stop();
    await backend?.stop();
  });

  it('signs in with the password and runs a timer from start to stop', async () => {
    await page.getByTestId('sign-in-browser').waitFor();
    await screenshot(page, 'sign-in');
    await signInWithPassword();

    // Keep the pointer off the list so the highlight is the keyboard's.
    await page.mouse.move(1, 1);
    await page.getByLabel('Search projects and tasks').fill('web');
    await page.getByRole('option', { name: 'Website redesign · Design' }).waitFor();
    await screenshot(page, 'picker-search');

    await pick('Website redesign · Design');
    const started = await until(async () => (await lastTray())?.startedAtMs, 'the tray start');
    assert.ok(Math.abs(Date.now() - started) < 60_000);
    assert.equal((await lastTray()).label, 'Website redesign · Design');
    assert.equal((await lastTray()).signedIn, true);

    // The start-earlier buttons' tooltips sit clear of every control.
    for (const name of ['Started 5 minutes earlier', 'Another amount']) {
      const pill = page.getByRole('button', { name });
      assert.equal(await pill.getAttribute('title'), null, `${name}: no tooltip of the web view's own`);
      await pill.hover();
      const hint = page.locator('[data-hint]', { hasText: name });
      await until(() => hint.evaluate((e) => getComputedStyle(e).opacity === '1'), `the hint "${name}"`);
      const covered = await hint.evaluate((e) => {
        const r = e.getBoundingClientRect();
        return [...document.querySelectorAll('button, input, a, [role=switch]')]
          .filter((c) => {
            const b = c.getBoundingClientRect();
            return b.width > 0 && r.left < b.right && b.left < r.right && r.top < b.bottom && b.top < r.bottom;
          })
          .map((c) => c.getAttribute('aria-label') ?? c.textContent);
      });
      assert.deepEqual(covered, [], `controls under the hint "${name}"`);
    }
    await screenshot(page, 'hint-earlier');
    await page.mouse.move(1, 1);

    await page.getByRole('button', { name: 'Started 15 minutes earlier' }).click();
    await until(async () => (await lastTray()).startedAtMs === started - 900_000, 'the earlier start');

    const note = page.getByLabel('Note for the running timer');
    await note.fill('Landing page review');
    await note.press('Enter');
    await until(async () => (await calls('plugin:window|hide')).length > 0, 'Enter hiding the popover');
    await until(async () => (await entries()).some((e) => e.notes === 'Landing page review'), 'the saved note');
    await page.getByText('since').waitFor();
    await screenshot(page, 'main-running');

    await page.getByRole('button', { name: 'Another amount' }).click();
    await page.getByLabel('Time already worked').fill('13:00');
    await page.getByRole('button', { name: 'Apply' }).click();
    await page.getByRole('alert').filter({ hasText: 'manual entry' }).waitFor();
    await screenshot(page, 'dialog-earlier');
    await page.keyboard.press('Escape');

    await emit('idle-return', { awaySeconds: 1_500, returnedAtMs: Date.now() });
    await page.getByRole('alertdialog').waitFor();
    await screenshot(page, 'away-prompt');
    await page.getByRole('button', { name: 'Keep the time' }).click();

    await page.getByRole('button', { name: /Stop timer/ }).click();
    await page.getByTestId('running-figure').waitFor({ state: 'detached', timeout: 10_000 });
    assert.equal((await lastTray()).startedAtMs, null);
    const open = (await entries()).filter((e) => e.ended_at === null);
    assert.deepEqual(open, []);
  });

  it("edits today's total", async () => {
    const row = page.getByRole('option', { name: /^Website redesign · Design/ }).first();
    await row.click({ button: 'right' });
    const field = page.getByLabel('Total time logged today');
    assert.match(await field.inputValue(), /^0:1[45]$/);
    await field.fill('1:30');
    await screenshot(page, 'dialog-edit-today');
    await page.getByRole('button', { name: 'Save' }).click();
    await page.getByRole('dialog').waitFor({ state: 'detached' });
    await until(async () => (await row.textContent()).includes('1:30'), "the new total");
  });

  it('keeps a start and a stop made while the backend cannot be reached and sends them once it is back', async () => {
    const before = (await entries()).length;
    await page.route(`${backend.url}/**`, (route) => route.abort('internetdisconnected'));
    await pick('Internal');
    await page.getByText(/Syncing — /).waitFor({ timeout: 10_000 });
    await page.getByRole('button', { name: /Stop timer/ }).click();
    await page.getByTestId('running-figure').waitFor({ state: 'detached', timeout: 10_000 });
    await page.getByText(/2 changes on the way/).waitFor();
    await screenshot(page, 'main-sync-pending');
    assert.equal((await entries()).length, before);

    await page.unroute(`${backend.url}/**`);
    await page.evaluate(() => window.dispatchEvent(new Event('online')));
    await page.getByText('Synced', { exact: true }).waitFor({ timeout: 15_000 });
    const after = await entries();
    assert.equal(after.length, before + 1);
    const added = after.filter((e) => e.ended_at !== null && e.notes === null).at(-1);
    assert.ok(added);
  });

  it('switches to Spanish and back, and keeps settings across visits', async () => {
    await page.getByRole('button', { name: 'Settings' }).click();
    await page.getByRole('switch', { name: 'Open when you log in', exact: true }).waitFor();
    await screenshot(page, 'settings');

    await page.getByRole('button', { name: 'Español' }).click();
    await page.getByText('Atajos de teclado').waitFor();
    assert.equal((await calls('set_language')).at(-1).args.lang, 'es');
    await page.getByRole('button', { name: 'English' }).click();
    await page.getByText('Keyboard shortcuts').waitFor();

    await page.getByRole('switch', { name: 'Open when you log in', exact: true }).click();
    await page.getByRole('radiogroup', { name: 'Ask about time away after' }).getByRole('radio', { name: '30' }).click();
    assert.equal((await calls('set_prefs')).at(-1).args.prefs.idleMin, 30);
    await page.getByRole('button', { name: 'Back' }).click();
    await page.getByLabel('Search projects and tasks').waitFor();

    await page.getByRole('button', { name: 'Settings' }).click();
    const autostart = page.getByRole('switch', { name: 'Open when you log in', exact: true });
    await autostart.waitFor();
    assert.equal(await autostart.getAttribute('aria-checked'), 'true');
    const chosen = page.getByRole('radiogroup', { name: 'Ask about time away after' }).getByRole('radio', { name: '30' });
    assert.equal(await chosen.getAttribute('aria-checked'), 'true');
    await page.keyboard.press('Escape');
    await page.getByLabel('Search projects and tasks').waitFor();
  });

  it('signs in through the browser and the site', async () => {
    await signOut();
    assert.deepEqual(await lastTray(), {
      startedAtMs: null,
      baseSecs: 0,
      label: '',
      resumeLabel: null,
      resumeSecs: null,
      resumeDay: null,
      signedIn: false,
    });
    await page.getByTestId('sign-in-browser').click();
    await page.getByText('Waiting for your browser…').waitFor();
    const { state, challenge } = (await calls('open_browser_sign_in')).at(-1).args;

    const sitePage = await browser.context.newPage();
    await sitePage.goto(`${backend.url}/desktop/sign-in?state=${state}&challenge=${challenge}`);
    await sitePage.locator('input[name=email]').fill('demo@zorvanto.app');
    await sitePage.locator('input[name=password]').fill('demo-password');
    await sitePage.getByRole('button', { name: 'Sign in' }).click();
    const redirect = sitePage.waitForResponse((r) => r.url().endsWith('/desktop/sign-in') && r.request().method() === 'POST');
    await sitePage.getByRole('button', { name: 'Continue to Zorvanto' }).click();
    const link = (await redirect).headers()['location'];
    assert.match(link, /^zorvanto:\/\/auth\?code=/);
    await sitePage.close();

    await emit('auth-callback', link);
    await page.getByLabel('Search projects and tasks').waitFor({ timeout: 15_000 });
  });
});
