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

  async stop() {
    if (this.session) await this.request('DELETE', `/session/${this.session}`).catch(() => {});
    this.session = null;
  }
}
