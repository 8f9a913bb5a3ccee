// Settings of the local stand-in: from the environment, else from config.json
// in the data folder, else the local defaults.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { signJwt } from "./auth/jwt.js";

/** Local-only default; set ZORVANTO_JWT_SECRET (or config.json) for anything shared. */
export const DEFAULT_JWT_SECRET = "zorvanto-local-stand-in-jwt-secret-not-for-production";

export interface ServerConfig {
  jwtSecret: string;
  anonKey: string;
  accessTokenSeconds: number;
}

export function defaultDataDir(): string {
  const base = process.env.XDG_DATA_HOME && path.isAbsolute(process.env.XDG_DATA_HOME)
    ? process.env.XDG_DATA_HOME
    : path.join(os.homedir(), ".local", "share");
  return path.join(base, "zorvanto-backend");
}

/** The public client key for a secret: fixed claims, so it is stable across starts. */
export function anonKeyFor(secret: string): string {
  return signJwt({ iss: "zorvanto-local", ref: "zorvanto-local", role: "anon", iat: 1765000000, exp: 2080000000 }, secret);
}

function readFileConfig(dataDir: string | null): Record<string, unknown> {
  if (!dataDir) return {};
  const file = path.join(dataDir, "config.json");
  if (!fs.existsSync(file)) return {};
  const value: unknown = JSON.parse(fs.readFileSync(file, "utf8"));
  return value && typeof value === "object" && !Array.isArray(value) ? (value as Record<string, unknown>) : {};
}

export function loadConfig(dataDir: string | null, env: NodeJS.ProcessEnv = process.env): ServerConfig {
  const file = readFileConfig(dataDir);
  const str = (v: unknown): string | undefined => (typeof v === "string" && v !== "" ? v : undefined);
  const jwtSecret = str(env.ZORVANTO_JWT_SECRET) ?? str(file.jwtSecret) ?? DEFAULT_JWT_SECRET;
  if (jwtSecret.length < 32) throw new Error("the JWT secret must have at least 32 characters");
  const anonKey = str(env.ZORVANTO_ANON_KEY) ?? str(file.anonKey) ?? anonKeyFor(jwtSecret);
  const ttl = Number(str(env.ZORVANTO_ACCESS_TOKEN_SECONDS) ?? file.accessTokenSeconds ?? 3600);
  if (!Number.isInteger(ttl) || ttl < 30) throw new Error("the access token lifetime must be a whole number of seconds, at least 30");
  return { jwtSecret, anonKey, accessTokenSeconds: ttl };
}
