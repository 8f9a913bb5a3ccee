// Sign-in, refresh, metadata and sign-out through supabase-js; a private
// cluster that keeps its data across a restart.
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, before, describe, it } from "node:test";
import { startCluster } from "../src/cluster.js";
import { createPool, ensureSchema } from "../src/db.js";
import { seedDemo } from "../src/seed.js";
import { makeUser, setupCluster, signedIn, type TestBackend, type TestCluster } from "./harness.js";

let tc: TestCluster;
let tb: TestBackend;
before(async () => {
  tc = await setupCluster();
  tb = await tc.newBackend();
  await makeUser(tb.admin, "dana@example.test", "s3cret-pass");
});
after(async () => { await tc.stop(); });

describe("password sign-in and sessions", () => {
  it("refuses a wrong password or unknown account with the same error", async () => {
    for (const [email, password] of [["dana@example.test", "wrong"], ["nobody@example.test", "s3cret-pass"]]) {
      const { data, error } = await tb.client().auth.signInWithPassword({ email: email!, password: password! });
      assert.equal(data.session, null);
      assert.equal(error?.message, "Invalid login credentials");
      assert.equal(error?.code, "invalid_credentials");
    }
  });

  it("signs in case-insensitively and issues an HS256 token whose expiry the client reads", async () => {
    const c = await signedIn(tb, "Dana@Example.test", "s3cret-pass");
    const { session } = (await c.auth.getSession()).data;
    assert.ok(session);
    assert.equal(session.user.email, "dana@example.test");
    const header = JSON.parse(Buffer.from(session.access_token.split(".")[0]!, "base64url").toString()) as { alg: string };
    assert.equal(header.alg, "HS256");
    assert.ok(session.expires_at! > Date.now() / 1000);
    const { data, error } = await c.auth.getUser();
    assert.equal(error, null);
    assert.equal(data.user!.email, "dana@example.test");
  });

  it("refreshes with rotation: the old refresh token is then refused", async () => {
    const c = await signedIn(tb, "dana@example.test", "s3cret-pass");
    const first = (await c.auth.getSession()).data.session!;
    const { data, error } = await c.auth.refreshSession();
    assert.equal(error, null);
    assert.notEqual(data.session!.refresh_token, first.refresh_token);
    const replay = await tb.client().auth.refreshSession({ refresh_token: first.refresh_token });
    assert.equal(replay.error?.code, "refresh_token_already_used");
  });

  it("updates the user's metadata", async () => {
    const c = await signedIn(tb, "dana@example.test", "s3cret-pass");
    const { data, error } = await c.auth.updateUser({ data: { lang: "es" } });
    assert.equal(error, null);
    assert.equal(data.user!.user_metadata.lang, "es");
    const again = await signedIn(tb, "dana@example.test", "s3cret-pass");
    assert.equal((await again.auth.getUser()).data.user!.user_metadata.lang, "es");
  });

  it("signs out with scope local: only that session ends", async () => {
    const laptop = await signedIn(tb, "dana@example.test", "s3cret-pass");
    const desktop = await signedIn(tb, "dana@example.test", "s3cret-pass");
    const laptopRefresh = (await laptop.auth.getSession()).data.session!.refresh_token;
    const { error } = await desktop.auth.signOut({ scope: "local" });
    assert.equal(error, null);
    assert.equal((await desktop.auth.getSession()).data.session, null);
    const stillThere = await tb.client().auth.refreshSession({ refresh_token: laptopRefresh });
    assert.equal(stillThere.error, null);
  });

  it("refuses an unknown one-time token", async () => {
    const { data, error } = await tb.client().auth.verifyOtp({ token_hash: "A".repeat(43), type: "magiclink" });
    assert.equal(data.session, null);
    assert.equal(error?.code, "otp_expired");
  });
});

describe("the private cluster", () => {
  it("keeps its data across a restart and seeds the demo account once", async () => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), "zv-restart-"));
    try {
      let cluster = await startCluster({ dataDir: dir, durable: false });
      let pool = createPool(cluster.connection("postgres"));
      assert.equal(await ensureSchema(pool), true);
      assert.equal(await seedDemo(pool), true);
      await pool.end();
      await cluster.stop();

      cluster = await startCluster({ dataDir: dir, durable: false });
      pool = createPool(cluster.connection("postgres"));
      assert.equal(await ensureSchema(pool), false);
      assert.equal(await seedDemo(pool), false);
      const { rows } = await pool.query("select name, archived_at is not null as archived, budget_hours from projects order by name");
      assert.ok(rows.some((r) => r.archived));
      assert.ok(rows.some((r) => r.budget_hours !== null));
      await pool.end();
      await cluster.stop();
      if (process.getuid?.() !== 0) assert.equal(fs.statSync(dir).mode & 0o777, 0o700);
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });
});
