// The stand-in as a process against a database that goes away: connections
// dropped under it, the server stopped and started again, and the stand-in
// itself killed with its database left running.
import assert from "node:assert/strict";
import { spawn, type ChildProcess } from "node:child_process";
import { randomUUID } from "node:crypto";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { after, it } from "node:test";
import pg from "pg";
import WebSocket from "ws";
import { createClient, type SupabaseClient } from "@supabase/supabase-js";
import { startCluster, type Cluster } from "../src/cluster.js";
import { createPool, DATABASE_DEADLINE_MS } from "../src/db.js";
import { DEMO_EMAIL, DEMO_PASSWORD } from "../src/seed.js";
import { ANON_KEY, makeUser, SECRET } from "./harness.js";

const serverDir = path.join(path.dirname(fileURLToPath(import.meta.url)), "..");
const cleanups: (() => Promise<void> | void)[] = [];
after(async () => {
  for (const c of cleanups.reverse()) await c();
});

const pause = (ms: number): Promise<void> => new Promise((r) => setTimeout(r, ms));

/** Polls until `test` holds; fails after `ms`. */
async function until(what: string, test: () => Promise<boolean> | boolean, ms = 20_000): Promise<void> {
  for (const end = Date.now() + ms; Date.now() < end; await pause(50)) if (await test()) return;
  assert.fail(`timed out waiting until ${what}`);
}

interface Server {
  child: ChildProcess;
  url: string;
  exited: Promise<void>;
}

async function startServer(args: string[]): Promise<Server> {
  const child = spawn(process.execPath, ["--import", "tsx", "src/main.ts", "--port", "0", ...args], {
    cwd: serverDir,
    env: { ...process.env, ZORVANTO_JWT_SECRET: SECRET },
    stdio: ["ignore", "pipe", "pipe"],
  });
  const exited = new Promise<void>((resolve) => child.once("exit", () => resolve()));
  cleanups.push(async () => {
    if (child.exitCode === null && child.signalCode === null) {
      child.kill("SIGTERM");
      await exited;
    }
  });
  let output = "";
  const url = await new Promise<string>((resolve, reject) => {
    const take = (d: Buffer): void => {
      output += d.toString();
      const m = /backend ready on (\S+)\n/.exec(output);
      if (m) resolve(m[1]!);
    };
    child.stdout!.on("data", take);
    child.stderr!.on("data", take);
    child.once("exit", (code) => reject(new Error(`backend exited (${code}):\n${output}`)));
  });
  return { child, url, exited };
}

const running = (server: Server): boolean => server.child.exitCode === null && server.child.signalCode === null;

/** A process that is there and not merely waiting to be reaped. */
function isAlive(pid: number): boolean {
  try {
    process.kill(pid, 0);
    return fs.readFileSync(`/proc/${pid}/stat`, "utf8").split(") ")[1]![0] !== "Z";
  } catch {
    return false;
  }
}

function postmasterPid(dataDir: string): number | null {
  try {
    return Number(fs.readFileSync(path.join(dataDir, "pgdata", "postmaster.pid"), "utf8").split("\n")[0]);
  } catch {
    return null;
  }
}

function tempDir(): string {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "zv-db-test-"));
  cleanups.push(() => fs.rmSync(dir, { recursive: true, force: true }));
  return dir;
}

type Notices = { count: number };

async function watchEntries(client: SupabaseClient, userId: string): Promise<Notices> {
  const notices: Notices = { count: 0 };
  await new Promise<void>((resolve, reject) => {
    client.channel(`timer-desktop-${userId}`)
      .on("postgres_changes", { event: "*", schema: "public", table: "time_entries", filter: `user_id=eq.${userId}` },
        () => { notices.count += 1; })
      .subscribe((status, err) => {
        if (status === "SUBSCRIBED") resolve();
        else if (status === "CHANNEL_ERROR" || status === "TIMED_OUT") reject(err ?? new Error(status));
      });
  });
  return notices;
}

it("stays up while the database drops its connections or stops, and resumes by itself", async () => {
  const dataDir = tempDir();
  let cluster: Cluster = await startCluster({ dataDir, durable: false });
  cleanups.push(() => cluster.stop());
  const admin = new pg.Client(cluster.connection("postgres"));
  await admin.connect();
  await admin.query("create database zorvanto");
  const databaseUrl = `postgresql://postgres@/zorvanto?host=${encodeURIComponent(path.join(dataDir, "run"))}`;
  const server = await startServer(["--database-url", databaseUrl, "--seed-demo"]);

  const client = createClient(server.url, ANON_KEY, {
    auth: { persistSession: false, autoRefreshToken: false },
    realtime: { transport: WebSocket as unknown as never },
  });
  cleanups.push(async () => { await client.removeAllChannels(); });
  const { data: signIn, error } = await client.auth.signInWithPassword({ email: DEMO_EMAIL, password: DEMO_PASSWORD });
  assert.equal(error, null);
  const userId = signIn.user!.id;
  const token = signIn.session!.access_token;
  await client.realtime.setAuth(token);
  const notices = await watchEntries(client, userId);
  const project = (await client.from("projects").select("id").is("archived_at", null).limit(1).single()).data!.id as string;
  const entryId = randomUUID();
  const startedAt = new Date(Date.now() - 600_000).toISOString();

  const headers = { apikey: ANON_KEY, Authorization: `Bearer ${token}`, "Content-Type": "application/json" };
  // The requests a page makes: a read, a timer write, a sign-in. A bound keeps a hang from passing as a wait.
  const requests: [string, () => Promise<Response>][] = [
    ["read", () => fetch(`${server.url}/rest/v1/projects?select=id`, { headers, signal: AbortSignal.timeout(10_000) })],
    ["write", () => fetch(`${server.url}/rest/v1/rpc/stop_timer`, {
      method: "POST", headers, body: JSON.stringify({ p_entry_id: entryId, p_stopped_at: new Date().toISOString() }),
      signal: AbortSignal.timeout(10_000),
    })],
    ["sign-in", () => fetch(`${server.url}/auth/v1/token?grant_type=password`, {
      method: "POST", headers: { apikey: ANON_KEY, "Content-Type": "application/json" },
      body: JSON.stringify({ email: DEMO_EMAIL, password: DEMO_PASSWORD }), signal: AbortSignal.timeout(10_000),
    })],
  ];
  const listening = async (db: pg.Client): Promise<boolean> => (await db.query(
    "select 1 from pg_stat_activity where datname = 'zorvanto' and query = 'listen zorvanto_changes'")).rowCount === 1;

  // Every connection of the stand-in dropped under it, idle ones and the change feed's.
  const dropped = await admin.query("select pg_terminate_backend(pid) from pg_stat_activity where datname = 'zorvanto'");
  assert.ok(dropped.rowCount! >= 2);
  await until("the change feed listens again", async () => !running(server) || await listening(admin));
  assert.ok(running(server), "the stand-in exited when its connections were dropped");
  assert.equal((await client.rpc("start_timer", {
    p_entry_id: entryId, p_project_id: project, p_started_at: startedAt, p_entry_date: startedAt.slice(0, 10),
  })).error, null);
  await until("the start is seen on the feed", () => notices.count === 1);

  await admin.end();
  await cluster.stop();
  for (const [name, request] of requests) {
    const res = await request();
    assert.equal(res.status, 503, name);
    assert.match(res.headers.get("content-type") ?? "", /^application\/json/, name);
    // No code: nothing was refused, so a queued write stays queued.
    assert.equal((await res.json() as { code: unknown }).code, "", name);
  }
  assert.ok(running(server), "the stand-in exited while its database was away");

  cluster = await startCluster({ dataDir, durable: false });
  await until("requests are served again", async () => (await requests[0]![1]()).status === 200);
  // Changes made before the feed listens again are not delivered; the page re-reads after its own writes.
  const again = new pg.Client(cluster.connection("postgres"));
  await again.connect();
  await until("the change feed listens again", () => listening(again));
  await again.end();
  for (const [name, request] of requests) assert.equal((await request()).status, 200, name);
  await until("the stop is seen on the feed", () => notices.count === 2);
});

it("stops the database a killed run left behind when the next run stops", async () => {
  const dataDir = tempDir();
  let leftBehind: number | null = null;
  cleanups.push(() => { if (leftBehind !== null && isAlive(leftBehind)) process.kill(leftBehind, "SIGINT"); });

  const first = await startServer(["--data-dir", dataDir]);
  leftBehind = postmasterPid(dataDir);
  assert.ok(leftBehind !== null && isAlive(leftBehind));
  first.child.kill("SIGKILL");
  await first.exited;
  assert.ok(isAlive(leftBehind), "the database went down with the killed stand-in");

  const second = await startServer(["--data-dir", dataDir]);
  assert.equal(postmasterPid(dataDir), leftBehind, "the next run started a second server");
  assert.equal((await fetch(`${second.url}/auth/v1/health`, { headers: { apikey: ANON_KEY } })).status, 200);
  second.child.kill("SIGTERM");
  await second.exited;
  assert.equal(second.child.exitCode, 0);
  assert.equal(isAlive(leftBehind), false, "the database outlived the clean stop");
  assert.equal(postmasterPid(dataDir), null);
});

function parentOf(pid: number): number | null {
  try {
    return Number(fs.readFileSync(`/proc/${pid}/stat`, "utf8").split(") ")[1]!.split(" ")[1]);
  } catch {
    return null;
  }
}

/** The database server and every process it started, as they are now. */
function clusterPids(dataDir: string): number[] {
  const postmaster = postmasterPid(dataDir);
  if (postmaster === null) return [];
  const children = fs.readdirSync("/proc").filter((d) => /^\d+$/.test(d)).map(Number)
    .filter((pid) => parentOf(pid) === postmaster);
  return [postmaster, ...children];
}

it("answers every write within its bound while the database hangs, and loses or doubles none", { timeout: 120_000 }, async () => {
  const dataDir = tempDir();
  const cluster = await startCluster({ dataDir, durable: false });
  cleanups.push(() => cluster.stop());
  // Stopped processes are always resumed, whatever the test did; this runs before the stop above.
  const stopped = new Set<number>();
  const resume = (): void => {
    for (const pid of stopped) {
      try { process.kill(pid, "SIGCONT"); } catch { /* gone already */ }
    }
    stopped.clear();
  };
  cleanups.push(resume);
  const admin = new pg.Client(cluster.connection("postgres"));
  await admin.connect();
  await admin.query("create database zorvanto");
  await admin.end();
  const databaseUrl = `postgresql://postgres@/zorvanto?host=${encodeURIComponent(path.join(dataDir, "run"))}`;
  const server = await startServer(["--database-url", databaseUrl, "--seed-demo"]);

  const db = createPool(cluster.connection("zorvanto"));
  cleanups.push(() => db.end());
  const { org, project } = (await db.query<{ org: string; project: string }>(
    "select org_id as org, id as project from projects where archived_at is null limit 1")).rows[0]!;
  const password = "a password for the writers";
  const writers = await Promise.all([1, 2, 3].map(async (n) => {
    const user = await makeUser(db, `writer${n}@example.test`, password);
    await db.query("insert into org_members (org_id, user_id, role) values ($1, $2, 'member')", [org, user]);
    const res = await fetch(`${server.url}/auth/v1/token?grant_type=password`, {
      method: "POST", headers: { apikey: ANON_KEY, "Content-Type": "application/json" },
      body: JSON.stringify({ email: `writer${n}@example.test`, password }),
    });
    return { user, token: (await res.json() as { access_token: string }).access_token };
  }));

  // A client gives up past this; the stand-in's own deadline is well inside it, the hang well past it.
  const patienceMs = DATABASE_DEADLINE_MS + 2000;
  const hangMs = 9000;
  type Outcome = { status: number; code?: unknown } | "no answer";
  const outcomes: Outcome[] = [];
  let resumedAt: number | null = null;

  // Each writer sends its records one at a time, as the page's queue does: a record
  // that got no answer, or an answer without a code, goes again as it was.
  const write = async (token: string, fn: string, args: Record<string, unknown>): Promise<void> => {
    for (;;) {
      let outcome: Outcome;
      try {
        const res = await fetch(`${server.url}/rest/v1/rpc/${fn}`, {
          method: "POST", body: JSON.stringify(args), signal: AbortSignal.timeout(patienceMs),
          headers: { apikey: ANON_KEY, Authorization: `Bearer ${token}`, "Content-Type": "application/json" },
        });
        const body = await res.json() as { code?: unknown };
        outcome = res.ok ? { status: res.status } : { status: res.status, code: body.code };
      } catch {
        outcome = "no answer";
      }
      outcomes.push(outcome);
      if (outcome !== "no answer" && outcome.status < 300) return;
      if (outcome !== "no answer" && outcome.code !== "") assert.fail(`${fn} was refused: ${JSON.stringify(outcome)}`);
      await pause(100);
    }
  };
  const run = async (token: string): Promise<{ id: string; startedAt: string; stoppedAt: string }[]> => {
    const done: { id: string; startedAt: string; stoppedAt: string }[] = [];
    for (let afterResume = 0; afterResume < 2;) {
      const id = randomUUID();
      const startedAt = new Date(Date.now() - 60_000).toISOString();
      await write(token, "start_timer", {
        p_entry_id: id, p_project_id: project, p_started_at: startedAt, p_entry_date: startedAt.slice(0, 10), p_source: "desktop",
      });
      const stoppedAt = new Date().toISOString();
      await write(token, "stop_timer", { p_entry_id: id, p_stopped_at: stoppedAt });
      done.push({ id, startedAt, stoppedAt });
      if (resumedAt !== null) afterResume += 1;
    }
    return done;
  };

  const running = writers.map((w) => run(w.token));
  for (const r of running) r.catch(() => {}); // seen below, once the database is back
  try {
    await pause(500);
    // The server first, so it starts no process that would escape the stop.
    for (const pid of clusterPids(dataDir)) {
      process.kill(pid, "SIGSTOP");
      stopped.add(pid);
    }
    for (const pid of clusterPids(dataDir)) {
      if (!stopped.has(pid)) process.kill(pid, "SIGSTOP");
      stopped.add(pid);
    }
    // As root the server runs under runuser, which stops itself when its child stops.
    const wrapper = parentOf(postmasterPid(dataDir)!);
    if (wrapper !== null && parentOf(wrapper) === process.pid) stopped.add(wrapper);
    await pause(hangMs);
  } finally {
    resume();
    resumedAt = Date.now();
  }
  const written = await Promise.all(running);

  assert.equal(outcomes.filter((o) => o === "no answer").length, 0, "a write got no answer in time");
  assert.ok(outcomes.some((o) => o !== "no answer" && o.status === 503), "no write met the hung database");
  const kept = await db.query<{ user_id: string; id: string; started_at: Date; ended_at: Date | null }>(
    "select user_id, id, started_at, ended_at from time_entries where user_id = any($1) order by started_at, id",
    [writers.map((w) => w.user)]);
  for (const [i, w] of writers.entries()) {
    const rows = kept.rows.filter((r) => r.user_id === w.user)
      .map((r) => ({ id: r.id, startedAt: r.started_at.toISOString(), stoppedAt: r.ended_at?.toISOString() ?? null }));
    assert.deepEqual(rows.sort((a, b) => a.id.localeCompare(b.id)), [...written[i]!].sort((a, b) => a.id.localeCompare(b.id)));
  }
});
