// What every handler shares: settings, the pool, the catalogue and the clock.
import type { IncomingMessage } from "node:http";
import type { Catalog } from "./catalog.js";
import type { Caller, Pool } from "./db.js";
import { ApiError, bearerToken } from "./http.js";
import { verifyJwt, type Claims } from "./auth/jwt.js";

export interface Settings {
  jwtSecret: string;
  anonKey: string;
  accessTokenSeconds: number;
  /** Public origin of this server, used in token issuers and links. */
  publicUrl: string;
}

export interface Context {
  settings: Settings;
  /** The server's own rights: accounts, sessions, site records. */
  pool: Pool;
  /** Callers' statements only (see asCaller). */
  requestPool: Pool;
  catalog: Catalog;
  /** Milliseconds since the epoch; injectable so tests can move time. */
  now: () => number;
}

export const nowSeconds = (ctx: Context): number => Math.floor(ctx.now() / 1000);

/** The public key must accompany every backend request, as on the hosted service. */
export function requireApiKey(ctx: Context, key: string | null | undefined): void {
  if (!key) throw new ApiError(401, "PGRST301", "No API key found in request", null, "No `apikey` request header or url param was found.");
  const res = verifyJwt(key, ctx.settings.jwtSecret, nowSeconds(ctx));
  if (!res.ok || (res.claims.role !== "anon" && res.claims.role !== "authenticated")) {
    throw new ApiError(401, "PGRST301", "Invalid API key");
  }
}

export function verifyAccessToken(ctx: Context, token: string): Claims {
  const res = verifyJwt(token, ctx.settings.jwtSecret, nowSeconds(ctx));
  if (!res.ok) throw new ApiError(401, "PGRST301", res.reason === "expired" ? "JWT expired" : "Invalid JWT");
  return res.claims;
}

/** The caller of a REST request: only a verified token names a user. */
export function callerOf(ctx: Context, req: IncomingMessage): Caller {
  const apikey = req.headers.apikey;
  requireApiKey(ctx, typeof apikey === "string" ? apikey : null);
  const token = bearerToken(req) ?? (typeof apikey === "string" ? apikey : null);
  if (!token) return { role: "anon", claims: { role: "anon" } };
  const claims = verifyAccessToken(ctx, token);
  if (claims.role === "authenticated" && typeof claims.sub === "string") {
    return { role: "authenticated", claims };
  }
  if (claims.role === "anon") return { role: "anon", claims };
  throw new ApiError(401, "PGRST301", "Invalid JWT");
}
