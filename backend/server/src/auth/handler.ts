// The authentication endpoints the client library calls, under /auth/v1.
import type { IncomingMessage, ServerResponse } from "node:http";
import { requireApiKey, verifyAccessToken, type Context } from "../context.js";
import { asService } from "../db.js";
import { ApiError, bearerToken, readJsonObject, sendJson } from "../http.js";
import type { Claims } from "./jwt.js";
import { verifyPassword } from "./passwords.js";
import { consumeOneTimeToken, createSession, findUserByEmail, findUserById, refreshSession, userJson } from "./sessions.js";

const API_VERSION = { "X-Supabase-Api-Version": "2024-01-01" };

/** Auth errors carry the code as text, which the client reads with the version header. */
class AuthError extends Error {
  constructor(readonly status: number, readonly code: string, message: string) {
    super(message);
  }
}

function sendAuth(res: ServerResponse, status: number, body: unknown): void {
  sendJson(res, status, body, API_VERSION);
}

function sessionClaims(ctx: Context, req: IncomingMessage): Claims {
  const token = bearerToken(req);
  if (!token) throw new AuthError(401, "no_authorization", "This endpoint requires a valid Bearer token");
  try {
    const claims = verifyAccessToken(ctx, token);
    if (claims.role !== "authenticated" || typeof claims.sub !== "string") throw new Error("not a user token");
    return claims;
  } catch {
    throw new AuthError(401, "bad_jwt", "invalid JWT: unable to parse or verify signature, token is expired or invalid");
  }
}

const text = (v: unknown): string | null => (typeof v === "string" ? v : null);

async function token(ctx: Context, res: ServerResponse, grant: string | null, body: Record<string, unknown>): Promise<void> {
  if (grant === "password") {
    const email = text(body.email);
    const password = text(body.password);
    if (!email || !password) throw new AuthError(400, "validation_failed", "missing email or phone");
    const session = await asService(ctx.pool, async (client) => {
      const user = await findUserByEmail(client, email);
      const ok = await verifyPassword(password, user?.encrypted_password ?? null);
      return ok && user ? createSession(ctx, client, user.id, "password") : null;
    });
    if (!session) throw new AuthError(400, "invalid_credentials", "Invalid login credentials");
    sendAuth(res, 200, session);
    return;
  }
  if (grant === "refresh_token") {
    const refresh = text(body.refresh_token);
    if (!refresh) throw new AuthError(400, "validation_failed", "Refresh Token is required");
    const result = await asService(ctx.pool, (client) => refreshSession(ctx, client, refresh));
    if (!result.ok) throw new AuthError(400, result.code, result.message);
    sendAuth(res, 200, result.session);
    return;
  }
  throw new AuthError(400, "unsupported_grant_type", "unsupported_grant_type");
}

async function verify(ctx: Context, res: ServerResponse, body: Record<string, unknown>): Promise<void> {
  const type = text(body.type);
  const tokenHash = text(body.token_hash);
  if (type !== "magiclink" && type !== "email") throw new AuthError(400, "validation_failed", "Unsupported verification type");
  if (!tokenHash || tokenHash.length > 1024) throw new AuthError(400, "validation_failed", "Verify requires a token_hash");
  const session = await asService(ctx.pool, async (client) => {
    const userId = await consumeOneTimeToken(ctx, client, tokenHash);
    return userId ? createSession(ctx, client, userId, "otp") : null;
  });
  if (!session) throw new AuthError(403, "otp_expired", "Email link is invalid or has expired");
  sendAuth(res, 200, session);
}

async function user(ctx: Context, req: IncomingMessage, res: ServerResponse): Promise<void> {
  const claims = sessionClaims(ctx, req);
  const sub = claims.sub as string;
  if (req.method === "GET") {
    const row = await asService(ctx.pool, (client) => findUserById(client, sub));
    if (!row) throw new AuthError(403, "user_not_found", "User from sub claim in JWT does not exist");
    sendAuth(res, 200, userJson(row));
    return;
  }
  if (req.method === "PUT") {
    const body = await readJsonObject(req);
    const data = body.data;
    if (data !== undefined && (data === null || typeof data !== "object" || Array.isArray(data))) {
      throw new AuthError(400, "validation_failed", "data must be an object");
    }
    const row = await asService(ctx.pool, async (client) => {
      if (data !== undefined) {
        await client.query(
          "update auth.users set raw_user_meta_data = raw_user_meta_data || $2::jsonb, updated_at = $3 where id = $1",
          [sub, JSON.stringify(data), new Date(ctx.now())]);
      }
      return findUserById(client, sub);
    });
    if (!row) throw new AuthError(403, "user_not_found", "User from sub claim in JWT does not exist");
    sendAuth(res, 200, userJson(row));
    return;
  }
  throw new AuthError(405, "method_not_allowed", "Method not allowed");
}

async function logout(ctx: Context, req: IncomingMessage, res: ServerResponse, scope: string): Promise<void> {
  const claims = sessionClaims(ctx, req);
  const sessionId = text(claims.session_id);
  const sub = claims.sub as string;
  await asService(ctx.pool, async (client) => {
    if (scope === "global") {
      await client.query("delete from auth.sessions where user_id = $1", [sub]);
    } else if (scope === "others") {
      await client.query("delete from auth.sessions where user_id = $1 and id is distinct from $2", [sub, sessionId]);
    } else {
      await client.query("delete from auth.sessions where user_id = $1 and id = $2", [sub, sessionId]);
    }
  });
  res.writeHead(204, API_VERSION);
  res.end();
}

export async function handleAuth(ctx: Context, req: IncomingMessage, res: ServerResponse, url: URL): Promise<void> {
  try {
    const apikey = req.headers.apikey;
    try {
      requireApiKey(ctx, typeof apikey === "string" ? apikey : null);
    } catch {
      throw new AuthError(401, "no_api_key", "Invalid API key");
    }
    const path = url.pathname.slice("/auth/v1".length);
    if (path === "/token" && req.method === "POST") {
      await token(ctx, res, url.searchParams.get("grant_type"), await readJsonObject(req));
    } else if (path === "/verify" && req.method === "POST") {
      await verify(ctx, res, await readJsonObject(req));
    } else if (path === "/user") {
      await user(ctx, req, res);
    } else if (path === "/logout" && req.method === "POST") {
      const scope = url.searchParams.get("scope") ?? "global";
      if (!["global", "local", "others"].includes(scope)) throw new AuthError(400, "validation_failed", "invalid scope");
      await logout(ctx, req, res, scope);
    } else if (path === "/settings" && req.method === "GET") {
      sendAuth(res, 200, { external: { email: true }, disable_signup: true, mailer_autoconfirm: true });
    } else if (path === "/health" && req.method === "GET") {
      sendAuth(res, 200, { name: "zorvanto-local-auth" });
    } else {
      throw new AuthError(404, "not_found", "Not found");
    }
  } catch (err) {
    if (err instanceof AuthError) {
      sendAuth(res, err.status, { code: err.code, error_code: err.code, msg: err.message, message: err.message });
    } else if (err instanceof ApiError) {
      sendAuth(res, err.status, { code: "validation_failed", error_code: "validation_failed", msg: err.message, message: err.message });
    } else {
      throw err;
    }
  }
}
