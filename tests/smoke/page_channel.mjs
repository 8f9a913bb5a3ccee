// Drives the real binary's page through WebDriver and checks the channel
// between the page and the shell.
import assert from 'node:assert/strict';
import { WebDriver } from './webdriver.mjs';

const [port, binary] = process.argv.slice(2);
const driver = new WebDriver(port);

const probe = `
const done = arguments[arguments.length - 1];
(async () => {
  for (let i = 0; i < 100 && !document.querySelector('#root')?.textContent; i++) {
    await new Promise((r) => setTimeout(r, 50));
  }
  const shell = window.__ZORVANTO_INTERNALS__;
  const failure = (promise) => promise.then(() => 'no error', (e) => e);
  const settled = (promise) =>
    Promise.race([failure(promise), new Promise((r) => setTimeout(() => r('never settled'), 3000))]);
  const r = {};
  r.keys = Object.keys(shell).sort();
  r.rendered = document.querySelector('#root').childElementCount > 0;
  r.origin = location.origin;
  r.secure = window.isSecureContext;
  r.subtle = typeof crypto.subtle?.digest === 'function';
  localStorage.setItem('zorvanto.smoke', '1');
  r.storage = localStorage.getItem('zorvanto.smoke');
  r.version = await shell.invoke('plugin:app|version');
  r.unknown = await failure(shell.invoke('nope'));
  r.close = await failure(shell.invoke('plugin:window|close', { label: 'popover' }));
  r.updater = await failure(shell.invoke('plugin:updater|check'));
  r.functionArg = await settled(shell.invoke('set_language', { lang: () => 'en' }));
  r.visibleBefore = await shell.invoke('plugin:window|is_visible', { label: 'popover' });
  await shell.invoke('plugin:window|hide', { label: 'popover' });
  r.visibleAfter = await shell.invoke('plugin:window|is_visible', { label: 'popover' });
  return r;
})().then(done, (e) => done({ error: String(e) }));
`;

try {
  await driver.waitUntilReady(10000);
  await driver.start(binary, ['--automation']);
  const r = await driver.executeAsync(probe);
  console.log(JSON.stringify(r));
  assert.equal(r.error, undefined);
  assert.deepEqual(r.keys, ['invoke', 'listen']);
  assert.equal(r.rendered, true);
  assert.equal(r.origin, 'zorvanto://localhost');
  assert.equal(r.secure, true);
  assert.equal(r.subtle, true);
  assert.equal(r.storage, '1');
  assert.equal(r.version, '0.1.24');
  assert.equal(r.unknown, 'Command nope not found');
  assert.match(r.close, /not allowed/);
  assert.match(r.updater, /not allowed/);
  assert.equal(
    r.functionArg,
    'the arguments of command set_language cannot be sent to the shell: ' +
      'they hold a value that cannot be copied, such as a function',
  );
  assert.equal(r.visibleBefore, true);
  assert.equal(r.visibleAfter, false);
  console.log('page channel: all checks passed');
} finally {
  await driver.stop();
}
