// One throw-away cluster per test file; a fresh database (from a template that
// already holds the schema) per backend.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import pg from "pg";
import WebSocket from "ws";
import { createClient, type SupabaseClient } from "@supabase/supabase-js";
import { startCluster, type Cluster } from "../src/cluster.js";
import { anonKeyFor } from "../src/config.js";
import { createPool, ensureSchema } from "../src/db.js";
import { hashPassword } from "../src/auth/passwords.js";
import { startBackend, type Backend } from "../src/server.js";

export const SECRET = "test-secret-that-is-long-enough-for-hs256-signing";
export const ANON_KEY = anonKeyFor(SECRET);
const TEMPLATE = "zv_template";

export interface TestClock {
  /** Added to the real time; tests move it instead of sleeping. */
  offsetMs: number;
  now(): number;
}

export interface TestBackend {
  url: string;
  backend: Backend;
  /** Superuser pool on this backend's database, for fixtures and checks. */
  admin: pg.Pool;
  clock: TestClock;
  client(): SupabaseClient;
  close(): Promise<void>;
}

export interface TestCluster {
  cluster: Cluster;
  newBackend(): Promise<TestBackend>;
  stop(): Promise<void>;
}

let dbCounter = 0;

export async function setupCluster(): Promise<TestCluster> {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "zv-test-"));
  const cluster = await startCluster({ dataDir: dir, durable: false });
  const admin = new pg.Client(cluster.connection("postgres"));
  await admin.connect();
  await admin.query(`create database ${TEMPLATE}`);
  const templatePool = createPool(cluster.connection(TEMPLATE));
  await ensureSchema(templatePool);
  await templatePool.end();

  const open: TestBackend[] = [];
  return {
    cluster,
    async newBackend() {
      const name = `zv_test_${process.pid}_${++dbCounter}`;
      await admin.query(`create database ${name} template ${TEMPLATE}`);
      const clock: TestClock = { offsetMs: 0, now() { return Date.now() + this.offsetMs; } };
      const backend = await startBackend({
        database: cluster.connection(name),
        port: 0,
        settings: { jwtSecret: SECRET, anonKey: ANON_KEY, accessTokenSeconds: 3600 },
        now: () => clock.now(),
        logError: process.env.ZV_TEST_LOG ? (m: string) => console.error(m) : () => {},
      });
      const pool = createPool(cluster.connection(name));
      const clients: SupabaseClient[] = [];
      const tb: TestBackend = {
        url: backend.url,
        backend,
        admin: pool,
        clock,
        client() {
          const c = createClient(backend.url, ANON_KEY, {
            auth: { persistSession: false, autoRefreshToken: false, detectSessionInUrl: false },
            realtime: { transport: WebSocket as unknown as never },
          });
          clients.push(c);
          return c;
        },
        async close() {
          for (const c of clients) await c.removeAllChannels();
          await backend.close();
          await pool.end();
        },
      };
      open.push(tb);
      return tb;
    },
    async stop() {
      for (const b of open) await b.close().catch(() => {});
      await admin.end();
      await cluster.stop();
      fs.rmSync(dir, { recursive: true, force: true });
    },
  };
}

// ---------------------------------------------------------------- fixture

export interface Fixture {
  alice: string; // active in org A
  bob: string; // active in A and B
  carol: string; // suspended in A
  orgA: string;
  orgB: string;
  clientA: string;
  projectA: string; // client, budget 10 h, tasks design + build
  projectPlain: string; // no client, no tasks
  projectArchived: string;
  projectB: string; // in org B
  taskDesign: string;
  taskBuild: string;
  password: string;
}

export async function makeUser(pool: pg.Pool, email: string, password: string): Promise<string> {
  const { rows } = await pool.query<{ id: string }>(
    "insert into auth.users (email, encrypted_password) values ($1, $2) returning id", [email, await hashPassword(password)]);
  return rows[0]!.id;
}

export async function seedFixture(pool: pg.Pool): Promise<Fixture> {
  const password = "correct horse battery";
  const [alice, bob, carol] = await Promise.all([
    makeUser(pool, "alice@example.test", password),
    makeUser(pool, "bob@example.test", password),
    makeUser(pool, "carol@example.test", password),
  ]);
  const one = async (sql: string, params: unknown[]): Promise<string> => (await pool.query<{ id: string }>(sql, params)).rows[0]!.id;
  const orgA = await one("insert into organizations (name, plan, week_start) values ('Org A', 'team', 0) returning id", []);
  const orgB = await one("insert into organizations (name) values ('Org B') returning id", []);
  await pool.query(
    `insert into org_members (org_id, user_id, role, suspended_at, created_at) values
       ($1, $3, 'owner', null, now() - interval '2 days'),
       ($1, $4, 'member', null, now() - interval '1 day'),
       ($2, $4, 'owner', null, now()),
       ($1, $5, 'member', now(), now())`, [orgA, orgB, alice, bob, carol]);
  const clientA = await one("insert into clients (org_id, name) values ($1, 'Acme') returning id", [orgA]);
  const projectA = await one(
    "insert into projects (org_id, client_id, name, code, budget_hours) values ($1, $2, 'Alpha', 'ALP', 10) returning id", [orgA, clientA]);
  const projectPlain = await one("insert into projects (org_id, name) values ($1, 'Beta') returning id", [orgA]);
  const projectArchived = await one(
    "insert into projects (org_id, name, archived_at, budget_hours) values ($1, 'Old', now(), 2.5) returning id", [orgA]);
  const projectB = await one("insert into projects (org_id, name) values ($1, 'Bravo') returning id", [orgB]);
  const taskDesign = await one("insert into tasks (org_id, name) values ($1, 'design') returning id", [orgA]);
  const taskBuild = await one("insert into tasks (org_id, name) values ($1, 'Build') returning id", [orgA]);
  await pool.query("insert into project_tasks (project_id, task_id) values ($1, $2), ($1, $3)", [projectA, taskDesign, taskBuild]);
  return { alice, bob, carol, orgA, orgB, clientA, projectA, projectPlain, projectArchived, projectB, taskDesign, taskBuild, password };
}

/** A cluster with one backend, seeded with the fixture; the cluster is stopped when that fails. */
export async function setupSeeded(): Promise<{ tc: TestCluster; tb: TestBackend; fx: Fixture }> {
  const tc = await setupCluster();
  try {
    const tb = await tc.newBackend();
    return { tc, tb, fx: await seedFixture(tb.admin) };
  } catch (error) {
    await tc.stop();
    throw error;
  }
}

export async function signedIn(tb: TestBackend, email: string, password: string): Promise<SupabaseClient> {
  const c = tb.client();
  const { error } = await c.auth.signInWithPassword({ email, password });
  if (error) throw error;
  return c;
}

/** A finished entry written directly, for read tests. */
export async function addEntry(pool: pg.Pool, e: {
  user: string; org: string; project: string; task?: string | null; day: string;
  seconds: number | null; createdAt?: string; startedAt?: string | null; notes?: string | null;
}): Promise<string> {
  const started = e.startedAt === undefined ? `${e.day}T08:00:00Z` : e.startedAt;
  const { rows } = await pool.query<{ id: string }>(
    `insert into time_entries (id, user_id, org_id, project_id, task_id, notes, started_at, ended_at, entry_date,
                               duration_seconds, created_at)
     values (gen_random_uuid(), $1, $2, $3, $4, $5, $6::timestamptz,
             case when $6::timestamptz is null or $8::int is null then null else $6::timestamptz + make_interval(secs => $8::int) end,
             $7, $8, coalesce($9::timestamptz, now()))
     returning id`,
    [e.user, e.org, e.project, e.task ?? null, e.notes ?? null, started, e.day, e.seconds, e.createdAt ?? null]);
  return rows[0]!.id;
}
