// npm start -- [--port N] [--host H] [--data-dir D] [--database-url URL] [--seed-demo]
//              [--seed-only] [--print-anon-key]
import fs from "node:fs";
import path from "node:path";
import { parseArgs } from "node:util";
import { startCluster, clusterUserCanReach, type Cluster } from "./cluster.js";
import { defaultDataDir, loadConfig } from "./config.js";
import { createPool, ensureSchema } from "./db.js";
import { DEMO_EMAIL, seedDemo } from "./seed.js";
import { startBackend } from "./server.js";
import pg from "pg";

const DATABASE = "zorvanto";

async function ensureDatabase(cluster: Cluster): Promise<void> {
  const admin = new pg.Client(cluster.connection("postgres"));
  await admin.connect();
  try {
    const { rowCount } = await admin.query("select 1 from pg_database where datname = $1", [DATABASE]);
    if (!rowCount) await admin.query(`create database ${DATABASE}`);
  } finally {
    await admin.end();
  }
}

function resolveDataDir(given: string | undefined): string {
  if (given) return path.resolve(given);
  const dir = defaultDataDir();
  // As root the cluster runs as the postgres user, who cannot enter /root.
  if (!clusterUserCanReach(dir)) return "/var/lib/zorvanto-backend";
  return dir;
}

async function main(): Promise<void> {
  const { values } = parseArgs({
    options: {
      port: { type: "string" },
      host: { type: "string" },
      "data-dir": { type: "string" },
      "database-url": { type: "string" },
      "seed-demo": { type: "boolean" },
      "seed-only": { type: "boolean" },
      "print-anon-key": { type: "boolean" },
    },
  });
  const dataDir = resolveDataDir(values["data-dir"]);
  const config = loadConfig(fs.existsSync(dataDir) ? dataDir : null);
  if (values["print-anon-key"]) {
    process.stdout.write(`${config.anonKey}\n`);
    return;
  }
  const port = values.port === undefined ? 54321 : Number(values.port);
  if (!Number.isInteger(port) || port < 0 || port > 65535) throw new Error(`invalid --port ${values.port}`);
  const host = values.host ?? "127.0.0.1";

  let cluster: Cluster | null = null;
  let database: pg.ClientConfig | string;
  if (values["database-url"]) {
    database = values["database-url"];
  } else {
    cluster = await startCluster({ dataDir });
    await ensureDatabase(cluster);
    database = cluster.connection(DATABASE);
  }

  if (values["seed-only"]) {
    const pool = createPool(database);
    try {
      await ensureSchema(pool);
      const created = await seedDemo(pool);
      process.stdout.write(created ? `demo account ${DEMO_EMAIL} created\n` : `demo account ${DEMO_EMAIL} already exists\n`);
    } finally {
      await pool.end();
      await cluster?.stop();
    }
    return;
  }

  let backend;
  try {
    backend = await startBackend({
      database,
      host,
      port,
      settings: config,
      seed: values["seed-demo"] ?? false,
      seedOnCreate: true,
    });
  } catch (err) {
    await cluster?.stop();
    throw err;
  }
  process.stdout.write(`backend ready on ${backend.url}\n`);

  let stopping = false;
  const stop = async (): Promise<void> => {
    if (stopping) return;
    stopping = true;
    await backend.close().catch(() => {});
    await cluster?.stop();
    process.exit(0);
  };
  process.on("SIGINT", () => void stop());
  process.on("SIGTERM", () => void stop());
}

main().catch((err: unknown) => {
  process.stderr.write(`zorvanto-backend: ${(err as Error)?.message ?? String(err)}\n`);
  process.exit(1);
});
