// Latency of the running-entry read and of start_timer through supabase-js,
// and the resident memory of the stand-in with its database. Starts its own
// server on a temporary data folder; bounded loops on loopback only.
//   npm run bench -- [--iterations N]
import { spawn } from "node:child_process";
import { randomUUID } from "node:crypto";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { parseArgs } from "node:util";
import WebSocket from "ws";
import { createClient } from "@supabase/supabase-js";
import { loadConfig } from "../src/config.js";
import { DEMO_EMAIL, DEMO_PASSWORD } from "../src/seed.js";

const here = path.dirname(fileURLToPath(import.meta.url));
const { values } = parseArgs({ options: { iterations: { type: "string" } } });
const N = Math.min(Math.max(Number(values.iterations ?? 500), 10), 10_000);

function stats(label: string, samples: number[]): void {
  const sorted = [...samples].sort((a, b) => a - b);
  const at = (q: number): number => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))]!;
  const total = samples.reduce((s, v) => s + v, 0);
  console.log(`${label.padEnd(22)} n=${samples.length}  median ${at(0.5).toFixed(2)} ms  p95 ${at(0.95).toFixed(2)} ms  ` +
    `${(samples.length / (total / 1000)).toFixed(0)} req/s (sequential)`);
}

function memoryOf(pid: number): { rss: number; pss: number } {
  const read = (file: string, key: string): number => {
    try {
      const m = new RegExp(`^${key}:\\s+(\\d+) kB`, "m").exec(fs.readFileSync(file, "utf8"));
      return m ? Number(m[1]) * 1024 : 0;
    } catch {
      return 0;
    }
  };
  return { rss: read(`/proc/${pid}/status`, "VmRSS"), pss: read(`/proc/${pid}/smaps_rollup`, "Pss") };
}

function childrenOf(pid: number): number[] {
  const out: number[] = [];
  for (const name of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${name}/stat`, "utf8");
      const ppid = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
      if (ppid === pid) out.push(Number(name));
    } catch { /* gone */ }
  }
  return out;
}

async function main(): Promise<void> {
  const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), "zv-bench-"));
  const server = spawn(process.execPath, [...(process.env.ZV_NODE_FLAGS ?? "--max-semi-space-size=1").split(" ").filter(Boolean), path.join(here, "..", "dist", "main.js"), "--data-dir", dataDir, "--port", "0"],
    { stdio: ["ignore", "pipe", "inherit"], cwd: path.join(here, "..") });
  try {
    const url = await new Promise<string>((resolve, reject) => {
      let out = "";
      server.stdout!.on("data", (d: Buffer) => {
        out += d.toString();
        const m = /backend ready on (\S+)\n/.exec(out);
        if (m) resolve(m[1]!);
      });
      server.once("exit", () => reject(new Error("server exited")));
    });
    const { anonKey } = loadConfig(dataDir);
    const client = createClient(url, anonKey, {
      auth: { persistSession: false, autoRefreshToken: false },
      realtime: { transport: WebSocket as unknown as never },
    });
    const { data, error } = await client.auth.signInWithPassword({ email: DEMO_EMAIL, password: DEMO_PASSWORD });
    if (error) throw error;
    const userId = data.user!.id;
    const project = await client.from("projects").select("id").is("archived_at", null).limit(1).single();
    if (project.error) throw project.error;

    const runningRead = () => client.from("time_entries")
      .select("id, project_id, task_id, notes, started_at, projects(name, clients(name)), tasks(name)")
      .eq("user_id", userId).is("ended_at", null).not("started_at", "is", null).maybeSingle();

    for (let i = 0; i < 20; i++) await runningRead(); // warm-up

    const reads: number[] = [];
    for (let i = 0; i < N; i++) {
      const t = performance.now();
      const r = await runningRead();
      reads.push(performance.now() - t);
      if (r.error) throw r.error;
    }
    const starts: number[] = [];
    const base = Date.now() - N * 1000 - 60_000;
    for (let i = 0; i < N; i++) {
      const startedAt = new Date(base + i * 1000).toISOString();
      const t = performance.now();
      const r = await client.rpc("start_timer", {
        p_entry_id: randomUUID(), p_project_id: project.data.id, p_started_at: startedAt,
        p_entry_date: startedAt.slice(0, 10), p_source: "desktop",
      });
      starts.push(performance.now() - t);
      if (r.error) throw r.error;
    }
    stats("running-entry read", reads);
    stats("start_timer", starts);

    const postmaster = Number(fs.readFileSync(path.join(dataDir, "pgdata", "postmaster.pid"), "utf8").split("\n")[0]);
    const pgPids = [postmaster, ...childrenOf(postmaster)];
    const node = memoryOf(server.pid!);
    const pgMem = pgPids.map(memoryOf).reduce((a, b) => ({ rss: a.rss + b.rss, pss: a.pss + b.pss }), { rss: 0, pss: 0 });
    const mb = (v: number): string => `${(v / 1024 / 1024).toFixed(1)} MB`;
    console.log(`memory: server ${mb(node.rss)} RSS; postgres (${pgPids.length} processes) ${mb(pgMem.rss)} RSS, ${mb(pgMem.pss)} PSS; ` +
      `total ${mb(node.rss + pgMem.pss)} (server RSS + postgres PSS)`);
  } finally {
    await new Promise<void>((resolve) => {
      if (server.exitCode !== null) return resolve();
      server.once("exit", () => resolve());
      server.kill("SIGINT");
    });
    fs.rmSync(dataDir, { recursive: true, force: true });
  }
}

main().catch((err: unknown) => {
  console.error(err);
  process.exit(1);
});
