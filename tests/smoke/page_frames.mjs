// Frames and navigations inside the popover's page, driven through WebDriver on
// the real binary: what a script in a frame of another origin can reach, and
// where links and navigations that leave the page end up.
// Usage: page_frames.mjs WEBDRIVER_PORT BINARY OPENED_LOG
//   OPENED_LOG: the file the test's stand-in for xdg-open appends its arguments to
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { WebDriver } from './webdriver.mjs';

const [port, binary, openedLog] = process.argv.slice(2);
const driver = new WebDriver(port);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const opened = () => (existsSync(openedLog) ? readFileSync(openedLog, 'utf8').split('\n').filter(Boolean) : []);

const refusal = (cmd) => `${cmd} not allowed: the content is not the application's own`;
const stolen = ['get_autostart', 'plugin:app|version', 'take_pending_auth_url'];

// What an attacker's script in a frame tries: the bridge of its own window, the
// parent's, and the raw channel with forged messages (no key, a guessed key).
// It reports to the top frame by postMessage, which works across origins.
const attackScript = (name) => `(async () => {
  const r = { name: ${JSON.stringify(name)}, answers: {} };
  r.ownBridge = typeof window.__ZORVANTO_INTERNALS__;
  try { r.parentBridge = typeof parent.__ZORVANTO_INTERNALS__; } catch { r.parentBridge = 'unreachable'; }
  const channel = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.zorvanto;
  for (const cmd of ${JSON.stringify(stolen)}) {
    for (const key of [undefined, '0'.repeat(64)]) {
      const label = key ? cmd + ' (guessed key)' : cmd;
      if (!channel) { r.answers[label] = 'no channel'; continue; }
      try { r.answers[label] = { answer: await channel.postMessage({ key, cmd, args: {} }) }; }
      catch (e) { r.answers[label] = { error: String(e && e.message !== undefined ? e.message : e) }; }
    }
  }
  parent.postMessage({ frameReport: r }, '*');
})().catch((e) => parent.postMessage({ frameReport: { name: ${JSON.stringify(name)}, crashed: String(e) } }, '*'));`;
const attack = (name) => `<script>${attackScript(name)}</script>`;

// A loopback site: every request it sees is a load that should not have happened.
const requests = [];
const server = createServer((req, res) => {
  requests.push(req.url);
  res.writeHead(200, { 'content-type': 'text/html' });
  res.end(`<!doctype html><title>elsewhere</title>${attack('http')}`);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const site = `http://127.0.0.1:${server.address().port}`;

// Waits in the page for the app to render, then adds the frames and collects
// their reports for a bounded time.
const framesProbe = `
const [site, attacks] = arguments;
const done = arguments[arguments.length - 1];
(async () => {
  for (let i = 0; i < 100 && !document.querySelector('#root')?.textContent; i++) {
    await new Promise((r) => setTimeout(r, 50));
  }
  const reports = {};
  window.addEventListener('message', (e) => {
    if (e.data && e.data.frameReport) reports[e.data.frameReport.name] = e.data.frameReport;
  });
  const add = (attributes) => {
    const frame = document.createElement('iframe');
    for (const [k, v] of Object.entries(attributes)) frame.setAttribute(k, v);
    document.body.appendChild(frame);
    return frame;
  };
  add({ src: site + '/framed' });
  add({ src: 'data:text/html,' + encodeURIComponent(attacks.data) });
  add({ sandbox: 'allow-scripts', srcdoc: attacks.srcdoc });
  // A frame of the app's own address, into which the attack is written from outside.
  const own = add({ src: location.origin + '/framed.html' });
  await new Promise((r) => own.addEventListener('load', r, { once: true }));
  const script = own.contentDocument.createElement('script');
  script.textContent = attacks.own;
  own.contentDocument.head.appendChild(script);
  const deadline = Date.now() + 8000;
  while (Date.now() < deadline && !reports.own) {
    await new Promise((r) => setTimeout(r, 50));
  }
  // Time for the other-origin frame too, which should never report.
  await new Promise((r) => setTimeout(r, 1500));
  return reports;
})().then(done, (e) => done({ error: String(e) }));
`;

const topFrame = `
const done = arguments[arguments.length - 1];
const shell = window.__ZORVANTO_INTERNALS__;
Promise.all([shell.invoke('plugin:app|version'), shell.invoke('get_autostart')]).then(
  ([version, autostart]) => done({ origin: location.origin, marker: window.__stay ?? null, version, autostart }),
  (e) => done({ error: String(e) }));
`;

async function settle() {
  await sleep(1500);
  return driver.executeAsync(topFrame);
}

try {
  await driver.waitUntilReady(10000);
  await driver.start(binary, ['--automation']);

  // 1. Only the top frame has the channel. A frame from the web, a data: document and
  //    a sandboxed srcdoc frame are not loaded at all. Even a frame of the app's own
  //    address gets no bridge, and the channel refuses it, with or without a key.
  const attacks = { data: attack('data'), srcdoc: attack('srcdoc'), own: attackScript('own') };
  const reports = await driver.executeAsync(framesProbe, [site, attacks]);
  console.log(JSON.stringify(reports));
  assert.equal(reports.error, undefined);
  assert.deepEqual(requests, [], 'the other-origin frame was requested');
  for (const name of ['http', 'data', 'srcdoc']) assert.equal(reports[name], undefined, `the ${name} frame ran`);
  const r = reports.own;
  assert.ok(r, 'no report from the frame of the own address');
  assert.equal(r.crashed, undefined);
  assert.equal(r.ownBridge, 'undefined', 'a bridge in the frame');
  assert.equal(Object.keys(r.answers).length, stolen.length * 2);
  for (const [label, outcome] of Object.entries(r.answers)) {
    assert.deepEqual(outcome, { error: refusal(label.replace(' (guessed key)', '')) }, label);
  }

  // 2. The top frame still has its channel.
  await driver.execute('window.__stay = 1;');
  let top = await driver.executeAsync(topFrame);
  assert.deepEqual(top, { origin: 'zorvanto://localhost', marker: 1, version: '0.1.24', autostart: false });

  // 3. A script cannot take the top frame elsewhere, nor open the browser.
  for (const target of [`${site}/scripted`, 'data:text/html,<p>elsewhere</p>', 'about:blank', 'about:srcdoc']) {
    await driver.execute('location.href = arguments[0];', [target]);
    top = await settle();
    assert.deepEqual(top.marker, 1, `the page was replaced by ${target}`);
    assert.equal(top.origin, 'zorvanto://localhost');
  }
  assert.deepEqual(requests, []);
  assert.deepEqual(opened(), []);

  // 4. Links the user follows: web pages open in the browser, anything else nowhere;
  //    the popover keeps its page either way.
  const links = [
    { href: `${site}/link`, opens: true },
    { href: `${site}/new-window`, target: '_blank', opens: true },
    { href: 'file:///etc/hostname', opens: false },
    { href: 'data:text/html,<p>elsewhere</p>', opens: false },
  ];
  const expected = [];
  for (const [i, link] of links.entries()) {
    await driver.execute(
      `const a = document.createElement('a');
       a.id = 'link-' + arguments[0]; a.href = arguments[1]; a.textContent = 'link ' + arguments[0];
       if (arguments[2]) a.target = arguments[2];
       Object.assign(a.style, { position: 'fixed', left: '20px', top: '20px', zIndex: 99999, background: '#fff' });
       document.querySelectorAll('[id^=link-]').forEach((old) => old.remove());
       document.body.appendChild(a);`,
      [i, link.href, link.target ?? null],
    );
    await driver.click(await driver.find(`#link-${i}`));
    top = await settle();
    if (link.opens) expected.push(link.href);
    assert.deepEqual(top.marker, 1, `following ${link.href} replaced the page`);
    assert.deepEqual(opened(), expected, `after ${link.href}`);
  }
  assert.deepEqual(requests, [], 'the popover itself loaded a followed link');

  // 5. A reload of the app's own page gets a working channel again.
  await driver.execute('location.reload();');
  await sleep(1500);
  top = await driver.executeAsync(topFrame);
  assert.deepEqual(top, { origin: 'zorvanto://localhost', marker: null, version: '0.1.24', autostart: false });
  console.log('page frames: all checks passed');
} finally {
  await driver.stop();
  server.close();
}
