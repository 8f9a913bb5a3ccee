// The change feed through supabase-js's realtime channel.
import assert from "node:assert/strict";
import { randomUUID } from "node:crypto";
import { after, before, it } from "node:test";
import type { RealtimePostgresChangesPayload, SupabaseClient } from "@supabase/supabase-js";
import { setupSeeded, signedIn, type Fixture, type TestBackend, type TestCluster } from "./harness.js";

let tc: TestCluster;
let tb: TestBackend;
let fx: Fixture;
before(async () => { ({ tc, tb, fx } = await setupSeeded()); });
after(async () => { await tc.stop(); });

type Change = RealtimePostgresChangesPayload<Record<string, unknown>>;

type Seen = Change[] & { waiters?: (() => void)[] };

/** Subscribes as the front end does and collects the notices. */
async function listen(client: SupabaseClient, userId: string): Promise<Seen> {
  const seen: Seen = [];
  seen.waiters = [];
  const token = (await client.auth.getSession()).data.session!.access_token;
  await client.realtime.setAuth(token);
  await new Promise<void>((resolve, reject) => {
    client.channel(`timer-desktop-${userId}`)
      .on("postgres_changes", { event: "*", schema: "public", table: "time_entries", filter: `user_id=eq.${userId}` },
        (payload) => {
          seen.push(payload as Change);
          for (const w of seen.waiters!.splice(0)) w();
        })
      .subscribe((status, err) => {
        if (status === "SUBSCRIBED") resolve();
        else if (status === "CHANNEL_ERROR" || status === "TIMED_OUT") reject(err ?? new Error(status));
      });
  });
  return seen;
}

/** Resolves once `count` notices have arrived (notices of one user arrive in commit order). */
async function until(seen: Seen, count: number): Promise<void> {
  while (seen.length < count) await new Promise<void>((r) => seen.waiters!.push(r));
}

it("delivers each insert and update of the user's own entries, and nothing of another user's", async () => {
  const alice = await signedIn(tb, "alice@example.test", fx.password);
  const bob = await signedIn(tb, "bob@example.test", fx.password);
  const aliceSeen = await listen(alice, fx.alice);
  // Bob listening on Alice's filter still gets nothing of hers.
  const bobSpying = await listen(bob, fx.alice);

  const bobEntry = randomUUID();
  const startedAt = new Date(Date.now() - 600_000).toISOString();
  const day = startedAt.slice(0, 10);
  assert.equal((await bob.rpc("start_timer", { p_entry_id: bobEntry, p_project_id: fx.projectA, p_started_at: startedAt, p_entry_date: day })).error, null);

  const id = randomUUID();
  assert.equal((await alice.rpc("start_timer", { p_entry_id: id, p_project_id: fx.projectA, p_started_at: startedAt, p_entry_date: day })).error, null);
  assert.equal((await alice.rpc("stop_timer", { p_entry_id: id, p_stopped_at: new Date().toISOString() })).error, null);
  await until(aliceSeen, 2);

  assert.deepEqual(aliceSeen.map((c) => [c.eventType, (c.new as { id?: string }).id]), [["INSERT", id], ["UPDATE", id]]);
  assert.equal(aliceSeen.every((c) => c.table === "time_entries" && c.schema === "public"), true);
  assert.equal(typeof (aliceSeen[1]!.new as { duration_seconds?: unknown }).duration_seconds, "number");

  // Bob's own changes reach his own channel and nobody listening on Alice's
  // filter; his marker arrives on the same socket after any leaked notice would.
  const bobOwn = await listen(bob, fx.bob);
  assert.equal((await bob.rpc("stop_timer", { p_entry_id: bobEntry, p_stopped_at: new Date().toISOString() })).error, null);
  const marker = randomUUID();
  assert.equal((await bob.rpc("start_timer", { p_entry_id: marker, p_project_id: fx.projectA, p_started_at: new Date(Date.now() - 1000).toISOString(), p_entry_date: day })).error, null);
  await until(bobOwn, 2);
  assert.deepEqual(bobOwn.map((c) => c.eventType), ["UPDATE", "INSERT"]);
  assert.equal(bobSpying.length, 0);
  assert.equal(aliceSeen.length, 2);
});

it("refuses a join with a forged token", async () => {
  const c = tb.client();
  await c.realtime.setAuth("eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiJ4Iiwicm9sZSI6ImF1dGhlbnRpY2F0ZWQifQ.AAAA");
  const status = await new Promise<string>((resolve) => {
    c.channel("timer-desktop-x")
      .on("postgres_changes", { event: "*", schema: "public", table: "time_entries" }, () => {})
      .subscribe((s) => { if (s !== "SUBSCRIBED" && s !== "CLOSED") resolve(s); else if (s === "SUBSCRIBED") resolve(s); });
  });
  assert.equal(status, "CHANNEL_ERROR");
});
