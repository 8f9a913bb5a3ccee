// The demo account and its organisation, for local runs.
import type { Pool } from "./db.js";
import { asService } from "./db.js";
import { hashPassword } from "./auth/passwords.js";

export const DEMO_EMAIL = "demo@zorvanto.app";
export const DEMO_PASSWORD = "demo-password";

/** Creates the demo data once; answers false when the demo account exists. */
export async function seedDemo(pool: Pool, now: Date = new Date()): Promise<boolean> {
  const passwordHash = await hashPassword(DEMO_PASSWORD);
  return asService(pool, async (c) => {
    const existing = await c.query("select 1 from auth.users where lower(email) = lower($1)", [DEMO_EMAIL]);
    if (existing.rowCount) return false;
    const user = (await c.query<{ id: string }>(
      `insert into auth.users (email, encrypted_password, raw_user_meta_data)
       values ($1, $2, '{"lang": "en"}') returning id`, [DEMO_EMAIL, passwordHash])).rows[0]!.id;
    const org = (await c.query<{ id: string }>(
      "insert into public.organizations (name, plan, week_start) values ('Zorvanto Demo', 'team', 1) returning id")).rows[0]!.id;
    await c.query("insert into public.org_members (org_id, user_id, role) values ($1, $2, 'owner')", [org, user]);
    await c.query("update public.profiles set active_org_id = $2 where id = $1", [user, org]);

    const client = async (name: string): Promise<string> =>
      (await c.query<{ id: string }>("insert into public.clients (org_id, name) values ($1, $2) returning id", [org, name])).rows[0]!.id;
    const acme = await client("Acme Studio");
    const northwind = await client("Northwind");

    const project = async (name: string, code: string, clientId: string | null, budget: number | null, archived = false): Promise<string> =>
      (await c.query<{ id: string }>(
        `insert into public.projects (org_id, client_id, name, code, budget_hours, archived_at)
         values ($1, $2, $3, $4, $5, case when $6 then now() end) returning id`,
        [org, clientId, name, code, budget, archived])).rows[0]!.id;
    const website = await project("Website redesign", "WEB", acme, 40);
    const mobile = await project("Mobile app", "APP", northwind, null);
    const internal = await project("Internal", "INT", null, null);
    await project("Spring campaign", "SPR", acme, 10, true);

    const task = async (name: string): Promise<string> =>
      (await c.query<{ id: string }>("insert into public.tasks (org_id, name) values ($1, $2) returning id", [org, name])).rows[0]!.id;
    const design = await task("Design");
    const development = await task("Development");
    const meetings = await task("Meetings");
    for (const [p, t] of [[website, design], [website, development], [website, meetings], [mobile, development], [mobile, meetings], [internal, meetings]]) {
      await c.query("insert into public.project_tasks (project_id, task_id) values ($1, $2)", [p, t]);
    }

    // Two finished entries yesterday, so recent targets are not empty.
    const day = new Date(now.getTime() - 24 * 3600 * 1000);
    const dayText = day.toISOString().slice(0, 10);
    const at = (h: number): Date => new Date(`${dayText}T${String(h).padStart(2, "0")}:00:00Z`);
    const entry = async (projectId: string, taskId: string | null, from: number, to: number): Promise<void> => {
      await c.query(
        `insert into public.time_entries (id, user_id, org_id, project_id, task_id, started_at, ended_at, entry_date, duration_seconds, source)
         values (gen_random_uuid(), $1, $2, $3, $4, $5, $6, $7, $8, 'web')`,
        [user, org, projectId, taskId, at(from), at(to), dayText, (to - from) * 3600]);
    };
    await entry(website, design, 9, 11);
    await entry(mobile, development, 13, 14);
    return true;
  });
}
