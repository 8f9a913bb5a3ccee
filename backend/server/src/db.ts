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

// SQLSTATEs of a database that is going away or not there yet (a terminated
// backend, a fast or crash shutdown, a server starting up) and of lost connections.
const UNAVAILABLE_STATES = new Set(["57P01", "57P02", "57P03", "08000", "08001", "08003", "08004", "08006"]);
const UNAVAILABLE_SYSCALLS = new Set(["ECONNREFUSED", "ECONNRESET", "EPIPE", "ETIMEDOUT"]);

/** Whether an error says the database cannot be reached, rather than that it refused a statement. */
export function isDatabaseUnavailable(err: unknown): boolean {
  if (err instanceof DatabaseDeadlineExceeded) return true;
  if (typeof err !== "object" || err === null) return false;
  const code = (err as { code?: unknown }).code;
  if (typeof code === "string") {
    // ENOENT is the socket file that is gone, not any missing file.
    if (code === "ENOENT") return (err as { syscall?: unknown }).syscall === "connect";
    return UNAVAILABLE_STATES.has(code) || UNAVAILABLE_SYSCALLS.has(code);
  }
  // The driver's own errors for a connection that ended or never came up carry no code.
  const message = (err as { message?: unknown }).message;
  return typeof message === "string" &&
    /^(Connection terminated|timeout exceeded when trying to connect|Client has encountered a connection error|Client was closed)/.test(message);
}

// How long a request waits for a connection before it is answered as unavailable.
const CONNECT_TIMEOUT_MS = 3000;
// A request's whole use of the database (the connection and every statement): a
// database that hangs answers nothing, not even an error, so only a clock ends the wait.
export const DATABASE_DEADLINE_MS = 5000;

/** A use of the database that ran past its deadline; the request is answered as unavailable. */
export class DatabaseDeadlineExceeded extends Error {
  constructor() {
    super("The database did not answer in time.");
  }
}

export function createPool(config: pg.ClientConfig | string): pg.Pool {
  const base: pg.PoolConfig = typeof config === "string" ? { connectionString: config } : { ...config };
  const pool = new pg.Pool({ ...base, max: 10, connectionTimeoutMillis: CONNECT_TIMEOUT_MS, options: "-c TimeZone=UTC" });
  // The database may drop connections at any time (a restart, pg_terminate_backend).
  // An idle one is already discarded by the pool when it reports the error here; one
  // that is checked out fails its next statement and is discarded on release.
  // Without these listeners the error event would end the process.
  pool.on("error", () => {});
  pool.on("connect", (client) => client.on("error", () => {}));
  return pool;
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
 * Holds one connection for `work`, within the deadline. Past it the connection is
 * dropped (a statement the server has not answered ends with it, and a transaction
 * that never got its commit rolls back when the server reads on) and the caller is
 * answered at once; the late outcome of `work` is ignored.
 */
async function withConnection<T>(pool: pg.Pool, work: (client: pg.PoolClient) => Promise<T>): Promise<T> {
  let client: pg.PoolClient | undefined;
  let released = false;
  const release = (err?: Error): void => {
    if (released || !client) return;
    released = true;
    client.release(err);
  };
  let timer: NodeJS.Timeout | undefined;
  const expired = new Promise<never>((_, reject) => {
    timer = setTimeout(() => {
      const err = new DatabaseDeadlineExceeded();
      release(err);
      released = true;
      reject(err);
    }, DATABASE_DEADLINE_MS);
  });
  const run = async (): Promise<T> => {
    const connected = await pool.connect();
    if (released) {
      connected.release();
      throw new DatabaseDeadlineExceeded();
    }
    client = connected;
    try {
      const result = await work(connected);
      release();
      return result;
    } catch (err) {
      // A refused statement leaves the connection usable; a lost one is dropped by the pool.
      if (!(err as { code?: unknown }).code || isDatabaseUnavailable(err)) release(err as Error);
      else {
        await connected.query("rollback").catch(() => {});
        release();
      }
      throw err;
    }
  };
  try {
    return await Promise.race([run(), expired]);
  } finally {
    clearTimeout(timer);
  }
}

/**
 * Runs one statement as the caller: their role and claims are set on the
 * connection first, so the row-level rules do the filtering. The settings are
 * replaced before every statement, so connections of this pool never carry one
 * caller's identity into another's request. Use this pool for nothing else.
 *
 * A write runs in its own transaction whose commit is sent only within the
 * deadline: a write answered as unavailable either never lands, or (its commit
 * already sent) holds its locks until it does, so the page's repeat of it, which
 * the functions take as a repeat, cannot be overtaken by it.
 */
export async function asCaller<R extends pg.QueryResultRow>(
  pool: pg.Pool,
  caller: Caller,
  readOnly: boolean,
  sql: string,
  params: unknown[],
): Promise<R[]> {
  return withConnection(pool, async (client) => {
    await client.query({
      name: "zv_set_caller",
      text: SET_CALLER,
      values: [caller.role, JSON.stringify(caller.claims), readOnly ? "on" : "off"],
    });
    if (!readOnly) await client.query("begin");
    const name = statementName(sql);
    const { rows } = await client.query<R>(name ? { name, text: sql, values: params } : { text: sql, values: params });
    if (!readOnly) await client.query("commit");
    return rows;
  });
}

/** A transaction with the server's own rights (auth and site records). */
export async function asService<T>(pool: pg.Pool, fn: (client: pg.PoolClient) => Promise<T>): Promise<T> {
  return withConnection(pool, async (client) => {
    await client.query("begin");
    const result = await fn(client);
    await client.query("commit");
    return result;
  });
}

/** One statement with the server's own rights, within the deadline. */
export async function serviceQuery<R extends pg.QueryResultRow>(pool: pg.Pool, sql: string, params: unknown[]): Promise<R[]> {
  return withConnection(pool, async (client) => (await client.query<R>(sql, params)).rows);
}
