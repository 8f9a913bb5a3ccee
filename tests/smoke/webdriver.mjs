// A minimal WebDriver client over fetch: enough to start a session on the
// application binary and run scripts in its page.
export class WebDriver {
  constructor(port) {
    this.base = `http://127.0.0.1:${port}`;
    this.session = null;
  }

  async request(method, path, body) {
    const response = await fetch(`${this.base}${path}`, {
      method,
      headers: { 'Content-Type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const answer = await response.json();
    if (!response.ok) throw new Error(`${method} ${path}: ${JSON.stringify(answer.value)}`);
    return answer.value;
  }

  async waitUntilReady(timeoutMs) {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      try {
        const status = await this.request('GET', '/status');
        if (status.ready !== false) return;
      } catch {
        // not listening yet
      }
      if (Date.now() > deadline) throw new Error('WebDriver did not start');
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  }

  async start(binary, args) {
    const value = await this.request('POST', '/session', {
      capabilities: {
        alwaysMatch: { 'webkitgtk:browserOptions': { binary, args } },
      },
    });
    this.session = value.sessionId;
  }

  // Runs an async script: its body gets `done` as the last argument.
  async executeAsync(script, args = []) {
    return this.request('POST', `/session/${this.session}/execute/async`, { script, args });
  }

  // Runs a synchronous script and returns its value.
  async execute(script, args = []) {
    return this.request('POST', `/session/${this.session}/execute/sync`, { script, args });
  }

  // The first element matching a selector, as a WebDriver element id; a
  // selector starting with "/" or "(" is XPath, anything else CSS.
  async find(selector) {
    const using = /^[/(]/.test(selector) ? 'xpath' : 'css selector';
    const value = await this.request('POST', `/session/${this.session}/element`, { using, value: selector });
    return Object.values(value)[0];
  }

  // Waits for an element matching the selector to appear.
  async waitFor(selector, timeoutMs = 10000) {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      try {
        return await this.find(selector);
      } catch (error) {
        if (Date.now() > deadline) throw error;
      }
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  }

  // Types through real key events, as a user would.
  async sendKeys(element, text) {
    return this.request('POST', `/session/${this.session}/element/${element}/value`, { text });
  }

  async click(element) {
    return this.request('POST', `/session/${this.session}/element/${element}/click`, {});
  }

  async text(element) {
    return this.request('GET', `/session/${this.session}/element/${element}/text`);
  }

  // A PNG of the page, base64.
  async screenshot() {
    return this.request('GET', `/session/${this.session}/screenshot`);
  }

  async stop() {
    if (this.session) await this.request('DELETE', `/session/${this.session}`).catch(() => {});
    this.session = null;
  }
}
