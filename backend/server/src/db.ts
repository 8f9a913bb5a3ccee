import crypto from "node:crypto";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import pg from "pg";

const here = path.dirname(fileURLToPath(import.meta.url));
const SQL_DIR = path.join(here, "..", "sql");
export const SCHEMA_FILE = path.join(here, "..", "..", "schema.sql");

// Dates stay as the text Postgres sends (day texts, not JS dates at midnight).
pg.types.setTypeParser(1082, (v: string) => v);

export type Pool = pg.Pool;
export type PoolClient = pg.PoolClient;

export function createPool(config: pg.ClientConfig | string): pg.Pool {
  const base: pg.PoolConfig = typeof config === "string" ? { connectionString: config } : { ...config };
  return new pg.Pool({ ...base, max: 10, options: "-c TimeZone=UTC" });
}

/** Loads the platform pieces, the application schema and the stand-in's extras once. */
export async function ensureSchema(pool: pg.Pool): Promise<boolean> {
  const { rows } = await pool.query<{ present: boolean }>(
    "select to_regclass('public.time_entries') is not null as present",
  );
  if (rows[0]?.present) return false;
  const parts = [
    fs.readFileSync(path.join(SQL_DIR, "platform-pre.sql"), "utf8"),
    fs.readFileSync(SCHEMA_FILE, "utf8"),
    fs.readFileSync(path.join(SQL_DIR, "platform-post.sql"), "utf8"),
  ];
  const client = await pool.connect();
  try {
    await client.query("begin");
    for (const sql of parts) await client.query(sql);
    await client.query("commit");
  } catch (err) {
    await client.query("rollback").catch(() => {});
    throw err;
  } finally {
    client.release();
  }
  return true;
}

export interface Caller {
  role: "anon" | "authenticated";
  /** The verified token's claims, as the row-level rules see them. */
  claims: Record<string, unknown>;
}

// Request shapes repeat (the front end sends a handful), so their statements
// are prepared per connection; a bounded number, so odd shapes cannot grow it.
const MAX_PREPARED = 64;
const preparedNames = new Map<string, string>();

function statementName(sql: string): string | undefined {
  let name = preparedNames.get(sql);
  if (!name && preparedNames.size < MAX_PREPARED) {
    name = `zv_${crypto.createHash("sha1").update(sql).digest("hex").slice(0, 20)}`;
    preparedNames.set(sql, name);
  }
  return name;
}

const SET_CALLER = `select set_config('role', $1, false), set_config('request.jwt.claims', $2, false),
       set_config('default_transaction_read_only', $3, false)`;

/**
 * Runs one statement as the caller: their role and claims are set on the
 * connection first, so the row-level rules do the filtering. A single
 * statement is its own transaction; the settings are replaced before every
 * statement, so connections of this pool never carry one caller's identity
 * into another's request. Use this pool for nothing else.
 */
export async function asCaller<R extends pg.QueryResultRow>(
  pool: pg.Pool,
  caller: Caller,
  readOnly: boolean,
  sql: string,
  params: unknown[],
): Promise<R[]> {
  const client = await pool.connect();
  let broken: Error | undefined;
  try {
    await client.query({
      name: "zv_set_caller",
      text: SET_CALLER,
      values: [caller.role, JSON.stringify(caller.claims), readOnly ? "on" : "off"],
    });
    const name = statementName(sql);
    return (await client.query<R>(name ? { name, text: sql, values: params } : { text: sql, values: params })).rows;
  } catch (err) {
    // A failed statement leaves the connection usable; a lost one is dropped by the pool.
    if (!(err as { code?: unknown }).code) broken = err as Error;
    throw err;
  } finally {
    client.release(broken);
  }
}

/** A transaction with the server's own rights (auth and site records). */
export async function asService<T>(pool: pg.Pool, fn: (client: pg.PoolClient) => Promise<T>): Promise<T> {
  const client = await pool.connect();
  try {
    await client.query("begin");
    const result = await fn(client);
    await client.query("commit");
    return result;
  } catch (err) {
    await client.query("rollback").catch(() => {});
    throw err;
  } finally {
    client.release();
  }
}
