// The timer functions through supabase-js: effects, accepted repeats and refusals.
import assert from "node:assert/strict";
import { randomUUID } from "node:crypto";
import { after, before, describe, it } from "node:test";
import type { SupabaseClient } from "@supabase/supabase-js";
import { addEntry, seedFixture, setupCluster, signedIn, type Fixture, type TestBackend, type TestCluster } from "./harness.js";

let tc: TestCluster;
before(async () => { tc = await setupCluster(); });
after(async () => { await tc.stop(); });

interface World { tb: TestBackend; fx: Fixture; alice: SupabaseClient; bob: SupabaseClient; carol: SupabaseClient }

async function world(): Promise<World> {
  const tb = await tc.newBackend();
  const fx = await seedFixture(tb.admin);
  const [alice, bob, carol] = await Promise.all(["alice", "bob", "carol"].map((n) => signedIn(tb, `${n}@example.test`, fx.password)));
  return { tb, fx, alice: alice!, bob: bob!, carol: carol! };
}

// One fixed instant, so durations between two ago() values are exact.
const BASE = Date.now();
const ago = (minutes: number): string => new Date(BASE - minutes * 60_000).toISOString();
const day = (iso: string): string => iso.slice(0, 10);

const startArgs = (fx: Fixture, over: Record<string, unknown> = {}): Record<string, unknown> => {
  const startedAt = (over.p_started_at as string | undefined) ?? ago(30);
  return { p_entry_id: randomUUID(), p_project_id: fx.projectA, p_started_at: startedAt, p_entry_date: day(startedAt), p_source: "desktop", ...over };
};

async function entry(w: World, id: string): Promise<Record<string, unknown> | undefined> {
  const { rows } = await w.tb.admin.query("select * from time_entries where id = $1", [id]);
  return rows[0];
}

async function entryCount(w: World): Promise<number> {
  return (await w.tb.admin.query("select count(*)::int as n from time_entries")).rows[0].n as number;
}

describe("start_timer", () => {
  let w: World;
  before(async () => { w = await world(); });

  it("creates the entry under the page's id and ends the entry that ran before at the new start", async () => {
    const first = startArgs(w.fx, { p_started_at: ago(60), p_task_id: w.fx.taskDesign, p_notes: "kickoff" });
    assert.equal((await w.alice.rpc("start_timer", first)).error, null);
    const second = startArgs(w.fx, { p_started_at: ago(20), p_project_id: w.fx.projectPlain });
    const { data, error } = await w.alice.rpc("start_timer", second);
    assert.equal(error, null);
    assert.equal((data as { id: string }).id, second.p_entry_id);

    const old = await entry(w, first.p_entry_id as string);
    assert.equal((old!.ended_at as Date).toISOString(), second.p_started_at);
    assert.equal(old!.duration_seconds, 40 * 60);
    assert.equal(old!.notes, "kickoff");

    const running = await w.alice.from("time_entries").select("id").is("ended_at", null).not("started_at", "is", null);
    assert.deepEqual(running.data!.map((r) => r.id), [second.p_entry_id]);
    assert.equal((await entry(w, second.p_entry_id as string))!.source, "desktop");
  });

  it("accepts the same start sent again without a second entry, also after it was stopped", async () => {
    const args = startArgs(w.fx);
    assert.equal((await w.alice.rpc("start_timer", args)).error, null);
    const count = await entryCount(w);
    assert.equal((await w.alice.rpc("start_timer", args)).error, null);
    await w.alice.rpc("stop_timer", { p_entry_id: args.p_entry_id, p_stopped_at: ago(1) });
    const repeat = await w.alice.rpc("start_timer", args);
    assert.equal(repeat.error, null);
    assert.equal(await entryCount(w), count);
    assert.notEqual((await entry(w, args.p_entry_id as string))!.ended_at, null); // not restarted
  });

  it("refuses with a code and a message, changing nothing", async () => {
    const taken = startArgs(w.fx);
    assert.equal((await w.bob.rpc("start_timer", taken)).error, null);
    const anon = w.tb.client();
    const cases: [string, SupabaseClient, Record<string, unknown>, string][] = [
      ["archived project", w.alice, startArgs(w.fx, { p_project_id: w.fx.projectArchived }), "PT409"],
      ["project of a foreign organisation", w.alice, startArgs(w.fx, { p_project_id: w.fx.projectB }), "PT403"],
      ["unknown project", w.alice, startArgs(w.fx, { p_project_id: randomUUID() }), "PT403"],
      ["suspended member", w.carol, startArgs(w.fx), "PT403"],
      ["task not on the project", w.alice, startArgs(w.fx, { p_project_id: w.fx.projectPlain, p_task_id: w.fx.taskDesign }), "PT409"],
      ["start in the future", w.alice, startArgs(w.fx, { p_started_at: new Date(Date.now() + 3600_000).toISOString() }), "PT400"],
      ["entry id of another user", w.alice, { ...taken }, "PT409"],
      ["same id, other details", w.bob, { ...taken, p_project_id: w.fx.projectPlain }, "PT409"],
      ["unknown source", w.alice, startArgs(w.fx, { p_source: "script" }), "PT400"],
      ["not signed in", anon, startArgs(w.fx), "42501"],
    ];
    const before = await w.tb.admin.query("select id, ended_at from time_entries order by id");
    for (const [name, client, args, code] of cases) {
      const { error } = await client.rpc("start_timer", args);
      assert.equal(error?.code, code, name);
      assert.ok(error!.message.length > 0, name);
    }
    const afterRows = await w.tb.admin.query("select id, ended_at from time_entries order by id");
    assert.deepEqual(afterRows.rows, before.rows);
  });
});

describe("stop_timer, amend_timer and adjust_entry", () => {
  let w: World;
  let running: string;
  before(async () => {
    w = await world();
    const args = startArgs(w.fx, { p_started_at: ago(90) });
    running = args.p_entry_id as string;
    assert.equal((await w.alice.rpc("start_timer", args)).error, null);
  });

  it("amends the running entry's start, day and note", async () => {
    const earlier = ago(120);
    assert.equal((await w.alice.rpc("amend_timer", { p_entry_id: running, p_started_at: earlier, p_entry_date: day(earlier) })).error, null);
    assert.equal((await w.alice.rpc("amend_timer", { p_entry_id: running, p_notes: "reviewing" })).error, null);
    let e = await entry(w, running);
    assert.equal((e!.started_at as Date).toISOString(), earlier);
    assert.equal(e!.notes, "reviewing");
    assert.equal((await w.alice.rpc("amend_timer", { p_entry_id: running, p_clear_notes: true })).error, null);
    e = await entry(w, running);
    assert.equal(e!.notes, null);
  });

  it("refuses amends in the future, and anything on another user's entry", async () => {
    const future = new Date(Date.now() + 3600_000).toISOString();
    const cases: [string, SupabaseClient, string, Record<string, unknown>, string][] = [
      ["amend start in the future", w.alice, "amend_timer", { p_entry_id: running, p_started_at: future, p_entry_date: day(future) }, "PT400"],
      ["amend start without day", w.alice, "amend_timer", { p_entry_id: running, p_started_at: ago(5) }, "PT400"],
      ["adjust a running entry", w.alice, "adjust_entry", { p_entry_id: running, p_duration_seconds: 60 }, "PT409"],
      ["stop another user's entry", w.bob, "stop_timer", { p_entry_id: running, p_stopped_at: ago(1) }, "PT404"],
      ["amend another user's entry", w.bob, "amend_timer", { p_entry_id: running, p_notes: "mine" }, "PT404"],
      ["adjust another user's entry", w.bob, "adjust_entry", { p_entry_id: running, p_notes: "mine" }, "PT404"],
      ["stop before the start", w.alice, "stop_timer", { p_entry_id: running, p_stopped_at: ago(24 * 60) }, "PT400"],
      ["stop an unknown entry", w.alice, "stop_timer", { p_entry_id: randomUUID(), p_stopped_at: ago(1) }, "PT404"],
    ];
    const before = await entry(w, running);
    for (const [name, client, fn, args, code] of cases) {
      const { error } = await client.rpc(fn, args);
      assert.equal(error?.code, code, name);
      assert.ok(error!.message.length > 0, name);
    }
    assert.deepEqual(await entry(w, running), before);
  });

  it("stops at the given instant; a repeat is accepted and changes nothing", async () => {
    const stoppedAt = ago(30);
    const { data, error } = await w.alice.rpc("stop_timer", { p_entry_id: running, p_stopped_at: stoppedAt });
    assert.equal(error, null);
    assert.equal((data as { duration_seconds: number }).duration_seconds, 90 * 60);
    const again = await w.alice.rpc("stop_timer", { p_entry_id: running, p_stopped_at: ago(10) });
    assert.equal(again.error, null);
    const e = await entry(w, running);
    assert.equal((e!.ended_at as Date).toISOString(), stoppedAt);
    assert.equal(e!.duration_seconds, 90 * 60);
  });

  it("amends a stopped entry's start within its end, keeping the duration consistent", async () => {
    const later = ago(60);
    assert.equal((await w.alice.rpc("amend_timer", { p_entry_id: running, p_started_at: later, p_entry_date: day(later) })).error, null);
    assert.equal((await entry(w, running))!.duration_seconds, 30 * 60);
    const afterEnd = ago(5);
    const { error } = await w.alice.rpc("amend_timer", { p_entry_id: running, p_started_at: afterEnd, p_entry_date: day(afterEnd) });
    assert.equal(error?.code, "PT400");
  });

  it("adjusts a finished entry's duration or note", async () => {
    assert.equal((await w.alice.rpc("adjust_entry", { p_entry_id: running, p_duration_seconds: 3000 })).error, null);
    let e = await entry(w, running);
    assert.equal(e!.duration_seconds, 3000);
    assert.equal((e!.ended_at as Date).getTime() - (e!.started_at as Date).getTime(), 3000_000);
    assert.equal((await w.alice.rpc("adjust_entry", { p_entry_id: running, p_notes: "wrap-up" })).error, null);
    e = await entry(w, running);
    assert.equal(e!.notes, "wrap-up");
    assert.equal(e!.duration_seconds, 3000);
    assert.equal((await w.alice.rpc("adjust_entry", { p_entry_id: running, p_duration_seconds: -1 })).error?.code, "PT400");
  });

  it("refuses a suspended member's changes to their own entry", async () => {
    const own = await addEntry(w.tb.admin, { user: w.fx.carol, org: w.fx.orgA, project: w.fx.projectA, day: "2026-03-02", seconds: 600 });
    const { error } = await w.carol.rpc("adjust_entry", { p_entry_id: own, p_duration_seconds: 60 });
    assert.equal(error?.code, "PT403");
  });
});

describe("project_budget_usage", () => {
  it("counts the whole team's time on each project with a budget, for members only", async () => {
    const w = await world();
    await addEntry(w.tb.admin, { user: w.fx.alice, org: w.fx.orgA, project: w.fx.projectA, day: "2026-03-02", seconds: 1000 });
    await addEntry(w.tb.admin, { user: w.fx.bob, org: w.fx.orgA, project: w.fx.projectA, day: "2026-03-02", seconds: 500 });
    await addEntry(w.tb.admin, { user: w.fx.bob, org: w.fx.orgA, project: w.fx.projectA, day: "2026-03-02", seconds: null, startedAt: ago(5) });
    const { data, error } = await w.alice.rpc("project_budget_usage", { p_org_id: w.fx.orgA });
    assert.equal(error, null);
    const rows = (data as { project_id: string; budget_hours: number | string; tracked_seconds: number | string }[])
      .map((r) => [r.project_id, Number(r.budget_hours), Number(r.tracked_seconds)]);
    assert.deepEqual(rows.sort(), [[w.fx.projectA, 10, 1500], [w.fx.projectArchived, 2.5, 0]].sort());

    const foreign = await w.alice.rpc("project_budget_usage", { p_org_id: w.fx.orgB });
    assert.equal(foreign.error?.code, "PT403");
    const suspended = await w.carol.rpc("project_budget_usage", { p_org_id: w.fx.orgA });
    assert.equal(suspended.error?.code, "PT403");
  });
});
