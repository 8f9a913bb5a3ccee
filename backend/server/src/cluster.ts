// A private PostgreSQL cluster kept in the stand-in's data folder. It listens
// only on a Unix socket inside that folder (mode 0700), so nothing else on the
// machine can reach it and trust authentication is safe.
import { spawn, spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import pg from "pg";

export const PG_BIN = process.env.ZORVANTO_PG_BIN ?? "/usr/lib/postgresql/15/bin";
const SUPERUSER = "postgres";
const PORT = 5432; // only names the socket file; no TCP listener

export interface ClusterOptions {
  dataDir: string;
  /** Tests turn durability off for speed. */
  durable?: boolean;
}

export interface Cluster {
  /** Connection settings for the given database. */
  connection(database: string): pg.ClientConfig;
  stop(): Promise<void>;
}

const isRoot = (): boolean => process.getuid?.() === 0;

function systemUser(name: string): { uid: number; gid: number } {
  const res = spawnSync("id", ["-u", name], { encoding: "utf8" });
  const gres = spawnSync("id", ["-g", name], { encoding: "utf8" });
  if (res.status !== 0 || gres.status !== 0) {
    throw new Error(`system user ${name} not found (is the postgresql package installed?)`);
  }
  return { uid: Number(res.stdout.trim()), gid: Number(gres.stdout.trim()) };
}

/** The command line to run a PostgreSQL binary as the right user. */
function asClusterUser(bin: string, args: string[]): [string, string[]] {
  const exe = path.join(PG_BIN, bin);
  // initdb and postgres refuse to run as root.
  return isRoot() ? ["runuser", ["-u", "postgres", "--", exe, ...args]] : [exe, args];
}

function prepareDir(dir: string): void {
  fs.mkdirSync(dir, { recursive: true, mode: 0o700 });
  fs.chmodSync(dir, 0o700);
  if (isRoot()) {
    const { uid, gid } = systemUser("postgres");
    fs.chownSync(dir, uid, gid);
  }
}

/** Whether the postgres system user can reach a folder we create or take over (all parents searchable). */
export function clusterUserCanReach(dir: string): boolean {
  if (!isRoot()) return true;
  let probe = path.dirname(path.resolve(dir));
  while (!fs.existsSync(probe)) probe = path.dirname(probe);
  const res = spawnSync("runuser", ["-u", "postgres", "--", "test", "-x", probe]);
  return res.status === 0;
}

function initCluster(pgdata: string, socketDir: string, durable: boolean): void {
  const [cmd, args] = asClusterUser("initdb", [
    "-D", pgdata, "-U", SUPERUSER, "-A", "trust", "-E", "UTF8", "--locale=C", "--no-instructions",
  ]);
  const res = spawnSync(cmd, args, { encoding: "utf8" });
  if (res.status !== 0) {
    throw new Error(`initdb failed: ${res.stderr || res.stdout}`);
  }
  const quoted = socketDir.replaceAll("'", "''");
  const settings = [
    "",
    "# zorvanto stand-in",
    "listen_addresses = ''",
    `unix_socket_directories = '${quoted}'`,
    "unix_socket_permissions = 0700",
    `port = ${PORT}`,
    "max_connections = 40",
    "shared_buffers = 16MB",
    "timezone = 'UTC'",
    "log_timezone = 'UTC'",
    ...(durable ? [] : ["fsync = off", "synchronous_commit = off", "full_page_writes = off"]),
    "",
  ].join("\n");
  fs.appendFileSync(path.join(pgdata, "postgresql.conf"), settings);
}

/** Whether a process is there and not merely waiting to be reaped. */
function isAlive(pid: number): boolean {
  try {
    process.kill(pid, 0);
  } catch (err) {
    return (err as NodeJS.ErrnoException).code === "EPERM";
  }
  try {
    const stat = fs.readFileSync(`/proc/${pid}/stat`, "utf8");
    return stat.slice(stat.lastIndexOf(")") + 2)[0] !== "Z";
  } catch {
    return false;
  }
}

// A lock file can outlive its server, and its pid can be reused by another program.
function isPostgres(pid: number): boolean {
  try {
    return fs.readFileSync(`/proc/${pid}/cmdline`, "utf8").split("\0")[0]!.endsWith("postgres");
  } catch {
    return false;
  }
}

function postmasterPid(pgdata: string): number | null {
  try {
    const pid = Number(fs.readFileSync(path.join(pgdata, "postmaster.pid"), "utf8").split("\n")[0]);
    return Number.isInteger(pid) && pid > 0 ? pid : null;
  } catch {
    return null;
  }
}

const pause = (ms: number): Promise<void> => new Promise((r) => setTimeout(r, ms));

async function waitReady(config: pg.ClientConfig, gone: () => boolean, logFile: string): Promise<void> {
  let exited = false;
  for (let attempt = 0; attempt < 600; attempt++) {
    exited = gone();
    if (exited) break;
    const client = new pg.Client(config);
    try {
      await client.connect();
      await client.end();
      return;
    } catch {
      await client.end().catch(() => {});
      await pause(50);
    }
  }
  const log = fs.existsSync(logFile) ? fs.readFileSync(logFile, "utf8").split("\n").slice(-15).join("\n") : "";
  throw new Error(`postgres did not start${exited ? " (it exited)" : ""}; last log lines:\n${log}`);
}

export async function startCluster(options: ClusterOptions): Promise<Cluster> {
  const dataDir = path.resolve(options.dataDir);
  if (!clusterUserCanReach(dataDir)) {
    throw new Error(`the postgres system user cannot reach ${dataDir}; choose another --data-dir`);
  }
  prepareDir(dataDir);
  const pgdata = path.join(dataDir, "pgdata");
  const socketDir = path.join(dataDir, "run");
  prepareDir(socketDir);
  if (!fs.existsSync(path.join(pgdata, "PG_VERSION"))) {
    initCluster(pgdata, socketDir, options.durable ?? true);
  }

  const logFile = path.join(dataDir, "postgres.log");
  const connection = (database: string): pg.ClientConfig => ({
    host: socketDir, port: PORT, user: SUPERUSER, database,
  });

  // A server left running by an earlier run that did not stop it (the stand-in was
  // killed) is taken over, and stopped with this run like one it started.
  const running = postmasterPid(pgdata);
  if (running !== null && isAlive(running) && isPostgres(running)) {
    await waitReady(connection("postgres"), () => !isAlive(running), logFile);
    return adoptedCluster(connection, running);
  }

  const logFd = fs.openSync(logFile, "a", 0o600);
  const [cmd, args] = asClusterUser("postgres", ["-D", pgdata]);
  const child = spawn(cmd, args, { stdio: ["ignore", logFd, logFd] });
  fs.closeSync(logFd);
  let exited = false;
  child.once("exit", () => { exited = true; });

  // Stop the postmaster itself (not the runuser wrapper) with a fast shutdown.
  const signalStop = (): void => {
    const pid = postmasterPid(pgdata) ?? child.pid;
    if (pid) {
      try { process.kill(pid, "SIGINT"); } catch { /* already gone */ }
    }
  };
  const onExit = (): void => { if (child.exitCode === null) signalStop(); };
  process.once("exit", onExit);

  try {
    await waitReady(connection("postgres"), () => exited, logFile);
  } catch (err) {
    signalStop();
    process.removeListener("exit", onExit);
    throw err;
  }

  let stopped: Promise<void> | null = null;
  return {
    connection,
    stop(): Promise<void> {
      stopped ??= new Promise<void>((resolve) => {
        process.removeListener("exit", onExit);
        if (child.exitCode !== null || child.signalCode !== null) return resolve();
        child.once("exit", () => resolve());
        signalStop();
      });
      return stopped;
    },
  };
}

// How long a stop waits for a server it did not start to go away.
const ADOPTED_STOP_WAIT_MS = 60_000;

function adoptedCluster(connection: Cluster["connection"], pid: number): Cluster {
  const signalStop = (): void => {
    try { process.kill(pid, "SIGINT"); } catch { /* already gone */ }
  };
  const onExit = (): void => { if (isAlive(pid)) signalStop(); };
  process.once("exit", onExit);
  let stopped: Promise<void> | null = null;
  return {
    connection,
    stop(): Promise<void> {
      stopped ??= (async () => {
        process.removeListener("exit", onExit);
        if (!isAlive(pid)) return;
        signalStop();
        // Not our child, so there is no exit event to wait for.
        for (let waited = 0; isAlive(pid) && waited < ADOPTED_STOP_WAIT_MS; waited += 50) await pause(50);
      })();
      return stopped;
    },
  };
}
