// The site's desktop sign-in (confirm, code, redeem) and timesheet hand-off.
import assert from "node:assert/strict";
import crypto from "node:crypto";
import { after, before, describe, it } from "node:test";
import { safeNext } from "../src/site/handler.js";
import { addEntry, setupSeeded, signedIn, type Fixture, type TestBackend, type TestCluster } from "./harness.js";

let tc: TestCluster;
let tb: TestBackend;
let fx: Fixture;
before(async () => { ({ tc, tb, fx } = await setupSeeded()); });
after(async () => { await tc.stop(); });

const b64url = (buf: Buffer): string => buf.toString("base64url");

function pkce(): { state: string; verifier: string; challenge: string } {
  const verifier = b64url(crypto.randomBytes(32));
  return {
    state: crypto.randomBytes(24).toString("hex"),
    verifier,
    challenge: b64url(crypto.createHash("sha256").update(verifier).digest()),
  };
}

async function siteLogin(email: string, password: string, next: string): Promise<{ cookie: string; location: string }> {
  const res = await fetch(`${tb.url}/login`, {
    method: "POST",
    redirect: "manual",
    headers: { "content-type": "application/x-www-form-urlencoded" },
    body: new URLSearchParams({ email, password, next }).toString(),
  });
  assert.equal(res.status, 303);
  return { cookie: res.headers.get("set-cookie")!.split(";")[0]!, location: res.headers.get("location")! };
}

/** The browser half: sign in on the site, confirm, follow to the app's link. */
async function browserSignIn(p: { state: string; challenge: string }): Promise<URL> {
  const page = `/desktop/sign-in?state=${p.state}&challenge=${p.challenge}`;
  const anonymous = await fetch(`${tb.url}${page}`);
  assert.equal(anonymous.status, 200);
  assert.match(await anonymous.text(), /name="password"/); // asks to sign in first

  const { cookie, location } = await siteLogin("alice@example.test", fx.password, page);
  assert.equal(location, page);
  const confirm = await fetch(`${tb.url}${page}`, { headers: { cookie } });
  const html = await confirm.text();
  assert.match(html, /alice@example\.test/);
  const csrf = /name="csrf" value="([^"]+)"/.exec(html)![1]!;

  const forged = await fetch(`${tb.url}/desktop/sign-in`, {
    method: "POST", redirect: "manual",
    headers: { cookie, "content-type": "application/x-www-form-urlencoded" },
    body: new URLSearchParams({ state: p.state, challenge: p.challenge, csrf: "wrong" }).toString(),
  });
  assert.equal(forged.status, 403);

  const done = await fetch(`${tb.url}/desktop/sign-in`, {
    method: "POST", redirect: "manual",
    headers: { cookie, "content-type": "application/x-www-form-urlencoded" },
    body: new URLSearchParams({ state: p.state, challenge: p.challenge, csrf }).toString(),
  });
  assert.equal(done.status, 303);
  return new URL(done.headers.get("location")!);
}

async function redeem(code: string, verifier: string): Promise<{ status: number; tokenHash: unknown }> {
  const res = await fetch(`${tb.url}/api/desktop/redeem`, {
    method: "POST", headers: { "content-type": "application/json" }, body: JSON.stringify({ code, verifier }),
  });
  const body = (await res.json()) as { token_hash?: unknown };
  return { status: res.status, tokenHash: body.token_hash };
}

describe("browser sign-in", () => {
  it("sends the browser back to the app with a code that redeems once, with its verifier, into a session", async () => {
    const p = pkce();
    const link = await browserSignIn(p);
    assert.equal(link.protocol, "zorvanto:");
    assert.equal(link.host, "auth");
    assert.equal(link.searchParams.get("state"), p.state);
    const code = link.searchParams.get("code")!;
    assert.match(code, /^[A-Za-z0-9_-]{40,1024}$/);

    const wrong = await redeem(code, pkce().verifier);
    assert.equal(wrong.status, 400);
    const ok = await redeem(code, p.verifier);
    assert.equal(ok.status, 200);
    assert.equal(typeof ok.tokenHash, "string");
    const reused = await redeem(code, p.verifier);
    assert.equal(reused.status, 400);

    const app = tb.client();
    const { data, error } = await app.auth.verifyOtp({ token_hash: ok.tokenHash as string, type: "magiclink" });
    assert.equal(error, null);
    assert.equal(data.session!.user.id, fx.alice);
    // The one-time token signs in once only.
    const again = await tb.client().auth.verifyOtp({ token_hash: ok.tokenHash as string, type: "magiclink" });
    assert.equal(again.error?.code, "otp_expired");
  });

  it("redeems a code within ten minutes and refuses an older one", async () => {
    const cases: [number, number][] = [[10 * 60_000 - 1000, 200], [10 * 60_000 + 1000, 400]];
    for (const [ageMs, status] of cases) {
      const p = pkce();
      const code = (await browserSignIn(p)).searchParams.get("code")!;
      tb.clock.offsetMs = ageMs;
      try {
        assert.equal((await redeem(code, p.verifier)).status, status, `age ${ageMs} ms`);
      } finally {
        tb.clock.offsetMs = 0;
      }
    }
  });

  it("refuses malformed sign-in pages and redeem bodies", async () => {
    const bad = await fetch(`${tb.url}/desktop/sign-in?state=XYZ&challenge=short`);
    assert.equal(bad.status, 400);
    const cases: unknown[] = [{}, { code: "x", verifier: "y" }, { code: "A".repeat(40), verifier: 7 }];
    for (const body of cases) {
      const res = await fetch(`${tb.url}/api/desktop/redeem`, { method: "POST", headers: { "content-type": "application/json" }, body: JSON.stringify(body) });
      assert.equal(res.status, 400, JSON.stringify(body));
    }
    const notJson = await fetch(`${tb.url}/api/desktop/redeem`, { method: "POST", body: "{" });
    assert.equal(notJson.status, 400);
  });
});

describe("timesheet hand-off", () => {
  it("turns an access token into a one-time token that opens the signed-in timesheet", async () => {
    await addEntry(tb.admin, { user: fx.alice, org: fx.orgA, project: fx.projectA, day: "2026-03-02", seconds: 5400, notes: "<b>launch</b>" });
    await addEntry(tb.admin, { user: fx.bob, org: fx.orgA, project: fx.projectA, day: "2026-03-02", seconds: 60, notes: "bob's secret" });
    const alice = await signedIn(tb, "alice@example.test", fx.password);
    const token = (await alice.auth.getSession()).data.session!.access_token;

    const open = async (): Promise<string> => {
      const res = await fetch(`${tb.url}/api/desktop/open`, { method: "POST", headers: { authorization: `Bearer ${token}` } });
      assert.equal(res.status, 200);
      const { token_hash } = (await res.json()) as { token_hash: string };
      assert.match(token_hash, /^[A-Za-z0-9_-]{16,256}$/);
      return token_hash;
    };

    // The token verifies with the backend as a magic link ...
    const viaBackend = await tb.client().auth.verifyOtp({ token_hash: await open(), type: "magiclink" });
    assert.equal(viaBackend.data.session?.user.id, fx.alice);

    // ... and opens the site's timesheet once.
    const hash = await open();
    const landed = await fetch(`${tb.url}/desktop/open?token_hash=${hash}&next=%2Ftimesheet`, { redirect: "manual" });
    assert.equal(landed.status, 303);
    assert.equal(landed.headers.get("location"), "/timesheet");
    const cookie = landed.headers.get("set-cookie")!.split(";")[0]!;
    const sheet = await (await fetch(`${tb.url}/timesheet`, { headers: { cookie } })).text();
    assert.match(sheet, /&lt;b&gt;launch&lt;\/b&gt;/);
    assert.match(sheet, /1:30/);
    assert.doesNotMatch(sheet, /bob&#39;s secret/);
    const replay = await fetch(`${tb.url}/desktop/open?token_hash=${hash}&next=%2Ftimesheet`, { redirect: "manual" });
    assert.equal(replay.status, 400);
  });

  it("refuses a missing or forged bearer token", async () => {
    for (const auth of [null, "Bearer nope", `Bearer ${tb.backend.context.settings.anonKey}`]) {
      const res = await fetch(`${tb.url}/api/desktop/open`, { method: "POST", headers: auth ? { authorization: auth } : {} });
      assert.equal(res.status, 401);
      assert.equal(res.headers.get("access-control-allow-origin"), "*");
    }
  });

  it("sends a visitor without a session to sign in, and never redirects off the site", async () => {
    const res = await fetch(`${tb.url}/timesheet`, { redirect: "manual" });
    assert.equal(res.status, 303);
    assert.equal(res.headers.get("location"), "/login?next=%2Ftimesheet");
    const forgot = await (await fetch(`${tb.url}/login?mode=forgot`)).text();
    assert.match(forgot, /Reset your password/);
    const cases: [string | null, string][] = [
      ["/timesheet", "/timesheet"], ["//evil.test/x", "/timesheet"], ["https://evil.test", "/timesheet"],
      ["/\\evil.test", "/timesheet"], [null, "/timesheet"],
    ];
    for (const [next, expected] of cases) assert.equal(safeNext(next), expected, String(next));
  });
});
