// Figures for the notes, not a test: start-up time with a stored session and
// React commits per second while a timer runs. `node e2e/measure.mjs`
import { buildPage, openBrowser, servePage, startBackend } from './harness.mjs';

// A stand-in for the developer-tools hook: React reports every commit to it.
function countCommits() {
  window.__commits = 0;
  window.__firstScriptAt = performance.now();
  window.__REACT_DEVTOOLS_GLOBAL_HOOK__ = {
    supportsFiber: true,
    renderers: new Map(),
    inject: () => 1,
    checkDCE: () => {},
    onScheduleFiberRoot: () => {},
    onCommitFiberRoot: () => {
      window.__commits += 1;
    },
    onCommitFiberUnmount: () => {},
    onPostCommitFiberRoot: () => {},
  };
  new MutationObserver((_, observer) => {
    if (document.querySelector('[aria-label="Search projects and tasks"]') && document.querySelector('[data-testid="sync-state"]')) {
      window.__interactiveAt = performance.now();
      observer.disconnect();
    }
  }).observe(document, { childList: true, subtree: true });
}

const backend = await startBackend();
try {
  const site = await servePage(buildPage(backend));
  const browser = await openBrowser();
  await browser.context.addInitScript(countCommits);
  const page = browser.context.pages()[0] ?? (await browser.context.newPage());
  await page.goto(site.url);
  await page.getByText('Use email and password').click();
  await page.locator('#login-email').fill('demo@zorvanto.app');
  await page.locator('#login-password').fill('demo-password');
  await page.getByRole('button', { name: 'Sign in', exact: true }).click();
  await page.getByLabel('Search projects and tasks').waitFor({ timeout: 15_000 });

  const starts = [];
  for (let i = 0; i < 5; i++) {
    await page.reload();
    await page.waitForFunction(() => window.__interactiveAt !== undefined, null, { timeout: 15_000 });
    starts.push(await page.evaluate(() => window.__interactiveAt - window.__firstScriptAt));
  }
  starts.sort((a, b) => a - b);
  console.log(`first script → signed-in main screen, warm session: median ${starts[2].toFixed(0)} ms (${starts.map((s) => s.toFixed(0)).join(', ')})`);

  const search = page.getByLabel('Search projects and tasks');
  await search.fill('Internal');
  await page.getByRole('option', { name: 'Internal', exact: true }).waitFor();
  await search.press('Enter');
  await page.getByTestId('running-figure').waitFor();
  await page.waitForTimeout(2_000);
  const before = await page.evaluate(() => window.__commits);
  await page.waitForTimeout(10_000);
  const after = await page.evaluate(() => window.__commits);
  console.log(`React commits per second while a timer runs: ${((after - before) / 10).toFixed(1)}`);
  await page.getByRole('button', { name: /Stop timer/ }).click();
  await page.getByTestId('running-figure').waitFor({ state: 'detached' });
  const idle0 = await page.evaluate(() => window.__commits);
  await page.waitForTimeout(5_000);
  const idle1 = await page.evaluate(() => window.__commits);
  console.log(`React commits per second without a timer: ${((idle1 - idle0) / 5).toFixed(1)}`);
  await browser.close();
  await site.stop();
} finally {
  await backend.stop();
}
