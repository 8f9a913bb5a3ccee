// The front end's table reads through supabase-js, row-level isolation, and
// refusals of bad requests.
import assert from "node:assert/strict";
import http from "node:http";
import net from "node:net";
import { after, before, describe, it } from "node:test";
import { ANON_KEY, addEntry, setupSeeded, signedIn, type Fixture, type TestBackend, type TestCluster } from "./harness.js";
import type { SupabaseClient } from "@supabase/supabase-js";

let tc: TestCluster;
let tb: TestBackend;
let fx: Fixture;
let alice: SupabaseClient;
let bob: SupabaseClient;
let carol: SupabaseClient;

before(async () => {
  ({ tc, tb, fx } = await setupSeeded());
  [alice, bob, carol] = await Promise.all([
    signedIn(tb, "alice@example.test", fx.password),
    signedIn(tb, "bob@example.test", fx.password),
    signedIn(tb, "carol@example.test", fx.password),
  ]);
  const day = "2026-03-02";
  await addEntry(tb.admin, { user: fx.alice, org: fx.orgA, project: fx.projectA, day, seconds: 1200, createdAt: `${day}T09:00:00Z` });
  await addEntry(tb.admin, { user: fx.alice, org: fx.orgA, project: fx.projectA, task: fx.taskDesign, day, seconds: 1800, createdAt: `${day}T10:00:00Z`, notes: "sketches" });
  await addEntry(tb.admin, { user: fx.alice, org: fx.orgA, project: fx.projectArchived, day, seconds: 600, createdAt: `${day}T11:00:00Z` });
  await addEntry(tb.admin, { user: fx.alice, org: fx.orgA, project: fx.projectA, day: "2026-03-01", seconds: 300, createdAt: "2026-03-01T09:00:00Z" });
  await addEntry(tb.admin, { user: fx.bob, org: fx.orgA, project: fx.projectA, day, seconds: 999, createdAt: `${day}T09:30:00Z` });
  // Alice's running timer.
  await addEntry(tb.admin, { user: fx.alice, org: fx.orgA, project: fx.projectA, task: fx.taskBuild, day, seconds: null, startedAt: `${day}T12:00:00Z`, createdAt: `${day}T12:00:00Z` });
});

after(async () => {
  await tc.stop();
});

describe("reads the front end makes", () => {
  it("projects: active ones of the organisation with client and tasks, by name", async () => {
    const { data, error } = await alice.from("projects")
      .select("id, name, code, clients(name), project_tasks(tasks(id, name))")
      .eq("org_id", fx.orgA).is("archived_at", null).order("name");
    assert.equal(error, null);
    assert.deepEqual(data!.map((p) => p.name), ["Alpha", "Beta"]);
    const alpha = data![0] as unknown as { code: string; clients: { name: string } | null; project_tasks: { tasks: { id: string; name: string } }[] };
    assert.equal(alpha.code, "ALP");
    assert.deepEqual(alpha.clients, { name: "Acme" });
    assert.deepEqual(alpha.project_tasks.map((pt) => pt.tasks.name).sort(), ["Build", "design"]);
    const beta = data![1] as unknown as { clients: unknown; project_tasks: unknown[] };
    assert.equal(beta.clients, null);
    assert.deepEqual(beta.project_tasks, []);
  });

  it("running entry: at most one row, with project, client and task names", async () => {
    const { data, error } = await alice.from("time_entries")
      .select("id, project_id, task_id, notes, started_at, projects(name, clients(name)), tasks(name)")
      .eq("user_id", fx.alice).is("ended_at", null).not("started_at", "is", null).maybeSingle();
    assert.equal(error, null);
    assert.equal(data!.task_id, fx.taskBuild);
    assert.equal(new Date(data!.started_at as string).toISOString(), "2026-03-02T12:00:00.000Z");
    assert.deepEqual(data!.projects, { name: "Alpha", clients: { name: "Acme" } });
    assert.deepEqual(data!.tasks, { name: "Build" });

    const none = await bob.from("time_entries").select("id").eq("user_id", fx.bob).is("ended_at", null)
      .not("started_at", "is", null).maybeSingle();
    assert.equal(none.error, null);
    assert.equal(none.data, null);
  });

  it("today's rows: the day's finished entries in creation order, with the archived flag embedded", async () => {
    const { data, error } = await alice.from("time_entries")
      .select("id, created_at, project_id, task_id, duration_seconds, projects(name, archived_at, clients(name)), tasks(name)")
      .eq("user_id", fx.alice).eq("org_id", fx.orgA).eq("entry_date", "2026-03-02")
      .not("duration_seconds", "is", null).order("created_at");
    assert.equal(error, null);
    assert.deepEqual(data!.map((r) => r.duration_seconds), [1200, 1800, 600]);
    const archived = data![2]!.projects as unknown as { archived_at: string | null };
    assert.notEqual(archived.archived_at, null);
    assert.deepEqual(data![1]!.tasks, { name: "design" });
  });

  it("recent targets: newest first, limited", async () => {
    const { data, error } = await alice.from("time_entries")
      .select("project_id, task_id, started_at, projects(name, archived_at, clients(name)), tasks(name)")
      .eq("user_id", fx.alice).eq("org_id", fx.orgA).order("created_at", { ascending: false }).limit(2);
    assert.equal(error, null);
    assert.equal(data!.length, 2);
    assert.equal(data![0]!.task_id, fx.taskBuild); // the running one, created last
  });

  it("tracked seconds: a day range, both ends inclusive", async () => {
    const { data, error } = await alice.from("time_entries").select("duration_seconds")
      .eq("user_id", fx.alice).eq("org_id", fx.orgA).gte("entry_date", "2026-03-01").lte("entry_date", "2026-03-02")
      .not("duration_seconds", "is", null);
    assert.equal(error, null);
    assert.equal(data!.reduce((s, r) => s + (r.duration_seconds as number), 0), 1200 + 1800 + 600 + 300);
  });

  it("organisation lookup: memberships oldest first, profile, one organisation", async () => {
    const members = await bob.from("org_members").select("org_id, role, suspended_at").eq("user_id", fx.bob).order("created_at");
    assert.equal(members.error, null);
    assert.deepEqual(members.data!.map((m) => m.org_id), [fx.orgA, fx.orgB]);

    const profile = await bob.from("profiles").select("active_org_id").eq("id", fx.bob).maybeSingle();
    assert.equal(profile.error, null);
    assert.deepEqual(profile.data, { active_org_id: null });

    const org = await bob.from("organizations").select("id, name, plan, week_start").eq("id", fx.orgA).single();
    assert.equal(org.error, null);
    assert.deepEqual(org.data, { id: fx.orgA, name: "Org A", plan: "team", week_start: 0 });
  });

  it("a single read of no row is an error with a code", async () => {
    const { data, error } = await alice.from("organizations").select("id").eq("id", fx.orgB).single();
    assert.equal(data, null);
    assert.equal(error!.code, "PGRST116");
  });
});

describe("row-level access", () => {
  it("keeps two users' entries apart even when the filter names the other user", async () => {
    const { data, error } = await bob.from("time_entries").select("id, user_id").eq("user_id", fx.alice);
    assert.equal(error, null);
    assert.deepEqual(data, []);
    const own = await bob.from("time_entries").select("user_id");
    assert.deepEqual(own.data!.map((r) => r.user_id), [fx.bob]);
  });

  it("shows organisations and projects only to active members", async () => {
    const cases: [string, SupabaseClient, string[]][] = [
      ["alice", alice, ["Org A"]],
      ["bob", bob, ["Org A", "Org B"]],
      ["carol (suspended)", carol, []],
    ];
    for (const [who, client, orgs] of cases) {
      const res = await client.from("organizations").select("name").order("name");
      assert.deepEqual(res.data!.map((o) => o.name), orgs, who);
    }
    const carolProjects = await carol.from("projects").select("id");
    assert.deepEqual(carolProjects.data, []);
    // Carol still sees her own membership, with its suspension.
    const m = await carol.from("org_members").select("suspended_at").eq("user_id", fx.carol);
    assert.equal(m.data!.length, 1);
    assert.notEqual(m.data![0]!.suspended_at, null);
  });

  it("answers the public key alone with no data", async () => {
    const anon = tb.client();
    const { data, error } = await anon.from("time_entries").select("id");
    assert.equal(data, null);
    assert.equal(error!.code, "42501");
  });
});

describe("bad requests get a clear 4xx and change nothing", () => {
  const raw = async (path: string, init: RequestInit & { token?: string | null } = {}): Promise<{ status: number; body: Record<string, unknown> }> => {
    const session = (await alice.auth.getSession()).data.session!;
    const token = init.token === undefined ? session.access_token : init.token;
    const headers: Record<string, string> = { apikey: ANON_KEY, "content-type": "application/json" };
    if (token) headers.authorization = `Bearer ${token}`;
    const res = await fetch(`${tb.url}${path}`, { ...init, headers: { ...headers, ...(init.headers as Record<string, string> | undefined) } });
    const text = await res.text();
    return { status: res.status, body: text ? (JSON.parse(text) as Record<string, unknown>) : {} };
  };

  it("refuses malformed selects, unknown columns, tables and operators", async () => {
    const cases: [string, number, string][] = [
      ["/rest/v1/projects?select=id,(name", 400, "PGRST100"],
      ["/rest/v1/projects?select=id;drop table projects", 400, "PGRST100"],
      ["/rest/v1/projects?select=nope", 400, "42703"],
      ["/rest/v1/projects?select=id&nope=eq.1", 400, "42703"],
      ["/rest/v1/projects?select=id,users(id)", 400, "PGRST200"],
      ["/rest/v1/projects?select=id&name=like", 400, "PGRST100"],
      ["/rest/v1/projects?select=id&name=xx.1", 400, "PGRST100"],
      ["/rest/v1/projects?select=id&order=name.sideways", 400, "PGRST100"],
      ["/rest/v1/projects?select=id&limit=-1", 400, "PGRST100"],
      ["/rest/v1/projects?select=id&id=eq.not-a-uuid", 400, "22P02"],
      ["/rest/v1/nothing_here", 404, "42P01"],
    ];
    for (const [path, status, code] of cases) {
      const res = await raw(path);
      assert.equal(res.status, status, path);
      assert.equal(res.body.code, code, path);
      assert.equal(typeof res.body.message, "string", path);
    }
  });

  it("treats filter values as data, never as SQL", async () => {
    const res = await raw(`/rest/v1/projects?select=id&name=eq.${encodeURIComponent("x' or '1'='1")}`);
    assert.equal(res.status, 200);
    assert.deepEqual(res.body, []);
  });

  it("refuses bad tokens, a missing key, bad bodies and writes to tables", async () => {
    const before = (await tb.admin.query("select count(*)::int as n from time_entries")).rows[0].n as number;
    const [h, p] = ANON_KEY.split(".");
    const forged = `${h}.${Buffer.from(JSON.stringify({ sub: fx.bob, role: "authenticated", exp: 4102444800 })).toString("base64url")}.${ANON_KEY.split(".")[2]}`;
    const cases: [string, RequestInit & { token?: string | null }, number][] = [
      ["/rest/v1/time_entries?select=id", { token: "not.a.jwt" }, 401],
      ["/rest/v1/time_entries?select=id", { token: forged }, 401],
      ["/rest/v1/time_entries?select=id", { token: `${h}.${p}.` }, 401],
      ["/rest/v1/time_entries?select=id", { headers: { apikey: "" } }, 401],
      ["/rest/v1/rpc/stop_timer", { method: "POST", body: "{not json" }, 400],
      ["/rest/v1/rpc/stop_timer", { method: "POST", body: "[1,2]" }, 400],
      ["/rest/v1/rpc/stop_timer", { method: "POST", body: JSON.stringify({ p_entry_id: "x".repeat(300_000) }) }, 413],
      ["/rest/v1/rpc/stop_timer", { method: "POST", body: JSON.stringify({ p_wrong: 1 }) }, 404],
      ["/rest/v1/rpc/owned_entry", { method: "POST", body: JSON.stringify({ p_entry_id: fx.alice }) }, 404],
      ["/rest/v1/time_entries", { method: "POST", body: JSON.stringify({ id: fx.alice }) }, 405],
    ];
    for (const [path, init, status] of cases) {
      const res = await raw(path, init);
      assert.equal(res.status, status, `${path} ${String(init.body ?? init.token ?? "")}`.slice(0, 80));
      assert.equal(typeof res.body.message, "string");
    }
    const afterCount = (await tb.admin.query("select count(*)::int as n from time_entries")).rows[0].n as number;
    assert.equal(afterCount, before);
  });

  it("reads an oversized function body to its end, so a client that sends it all first gets the 413", async () => {
    const token = (await alice.auth.getSession()).data.session!.access_token;
    // Far more than the loopback buffers take in, so the client is still sending when it is answered.
    const body = Buffer.from(JSON.stringify({ p_entry_id: fx.alice, p_notes: "x".repeat(32 * 1024 * 1024) }));
    const { port } = new URL(tb.url);
    // The body sent with its length, and in chunks without one.
    for (const declared of [true, false]) {
      const answer = await new Promise<string>((resolve, reject) => {
        const socket = net.connect(Number(port), "127.0.0.1");
        let text = "";
        socket.setEncoding("latin1").on("data", (d: string) => { text += d; }).on("end", () => resolve(text)).on("error", reject);
        const send = (data: string | Buffer): Promise<void> => new Promise((done) => { socket.write(data, () => done()); });
        // Nothing of the answer is read before the whole request is sent.
        socket.pause();
        void (async () => {
          await send(`POST /rest/v1/rpc/amend_timer HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\napikey: ${ANON_KEY}\r\n` +
            `Authorization: Bearer ${token}\r\nContent-Type: application/json\r\n` +
            (declared ? `Content-Length: ${body.length}\r\n\r\n` : "Transfer-Encoding: chunked\r\n\r\n"));
          for (let at = 0; at < body.length; at += 1 << 20) {
            const piece = body.subarray(at, at + (1 << 20));
            await send(declared ? piece : Buffer.concat([Buffer.from(`${piece.length.toString(16)}\r\n`), piece, Buffer.from("\r\n")]));
          }
          if (!declared) await send("0\r\n\r\n");
          socket.resume();
        })();
      });
      assert.match(answer, /^HTTP\/1\.1 413 /, `declared ${declared}`);
      assert.match(answer, /\r\n\r\n.*\{"code":"PGRST413",/s, `declared ${declared}`);
    }
  });

  it("answers an unparsable request address with 400 and keeps serving", async () => {
    const status = await new Promise<number>((resolve, reject) => {
      const req = http.request(`${tb.url}/`, { path: "//[" }, (res) => { res.resume(); resolve(res.statusCode!); });
      req.on("error", reject);
      req.end();
    });
    assert.equal(status, 400);
    assert.equal((await alice.from("organizations").select("id")).error, null);
  });

  it("answers preflights and every reply with CORS headers", async () => {
    const pre = await fetch(`${tb.url}/rest/v1/projects`, {
      method: "OPTIONS",
      headers: { origin: "zorvanto://localhost", "access-control-request-method": "GET", "access-control-request-headers": "apikey, authorization" },
    });
    assert.equal(pre.status, 204);
    assert.equal(pre.headers.get("access-control-allow-origin"), "*");
    assert.match(pre.headers.get("access-control-allow-headers") ?? "", /authorization/);
    const bad = await fetch(`${tb.url}/rest/v1/projects`);
    assert.equal(bad.status, 401);
    assert.equal(bad.headers.get("access-control-allow-origin"), "*");
  });
});
