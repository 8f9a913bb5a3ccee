// Sessions, refresh tokens and one-time sign-in tokens. Only SHA-256 hashes of
// the tokens are stored.
import crypto from "node:crypto";
import type { PoolClient } from "../db.js";
import { nowSeconds, type Context } from "../context.js";
import { signJwt } from "./jwt.js";

/** How long a one-time token or a desktop sign-in code stays valid. */
export const ONE_TIME_TTL_MS = 10 * 60 * 1000;

export const randomToken = (): string => crypto.randomBytes(32).toString("base64url");
export const sha256Hex = (text: string): string => crypto.createHash("sha256").update(text, "utf8").digest("hex");

export interface UserRow {
  id: string;
  email: string;
  encrypted_password: string | null;
  raw_user_meta_data: Record<string, unknown>;
  raw_app_meta_data: Record<string, unknown>;
  email_confirmed_at: Date | null;
  last_sign_in_at: Date | null;
  created_at: Date;
  updated_at: Date;
}

const iso = (d: Date | null): string | null => (d ? d.toISOString() : null);

export function userJson(u: UserRow): Record<string, unknown> {
  return {
    id: u.id,
    aud: "authenticated",
    role: "authenticated",
    email: u.email,
    email_confirmed_at: iso(u.email_confirmed_at),
    confirmed_at: iso(u.email_confirmed_at),
    phone: "",
    last_sign_in_at: iso(u.last_sign_in_at),
    app_metadata: u.raw_app_meta_data,
    user_metadata: u.raw_user_meta_data,
    identities: [],
    created_at: iso(u.created_at),
    updated_at: iso(u.updated_at),
    is_anonymous: false,
  };
}

export async function findUserById(client: PoolClient, id: string): Promise<UserRow | null> {
  const { rows } = await client.query<UserRow>("select * from auth.users where id = $1", [id]);
  return rows[0] ?? null;
}

export async function findUserByEmail(client: PoolClient, email: string): Promise<UserRow | null> {
  const { rows } = await client.query<UserRow>("select * from auth.users where lower(email) = lower($1)", [email]);
  return rows[0] ?? null;
}

function accessToken(ctx: Context, user: UserRow, sessionId: string, method: string): { token: string; exp: number } {
  const iat = nowSeconds(ctx);
  const exp = iat + ctx.settings.accessTokenSeconds;
  const token = signJwt({
    iss: `${ctx.settings.publicUrl}/auth/v1`,
    sub: user.id,
    aud: "authenticated",
    exp,
    iat,
    email: user.email,
    phone: "",
    app_metadata: user.raw_app_meta_data,
    user_metadata: user.raw_user_meta_data,
    role: "authenticated",
    aal: "aal1",
    amr: [{ method, timestamp: iat }],
    session_id: sessionId,
    is_anonymous: false,
  }, ctx.settings.jwtSecret);
  return { token, exp };
}

async function issueRefreshToken(client: PoolClient, sessionId: string): Promise<string> {
  const token = randomToken();
  await client.query("insert into auth.refresh_tokens (token_hash, session_id) values ($1, $2)", [sha256Hex(token), sessionId]);
  return token;
}

function sessionJson(ctx: Context, user: UserRow, sessionId: string, refreshToken: string, method: string): Record<string, unknown> {
  const { token, exp } = accessToken(ctx, user, sessionId, method);
  return {
    access_token: token,
    token_type: "bearer",
    expires_in: ctx.settings.accessTokenSeconds,
    expires_at: exp,
    refresh_token: refreshToken,
    user: userJson(user),
  };
}

/** A new session for the user, answered as the client library expects. */
export async function createSession(ctx: Context, client: PoolClient, userId: string, method: string): Promise<Record<string, unknown>> {
  const { rows } = await client.query<UserRow>(
    "update auth.users set last_sign_in_at = $2 where id = $1 returning *", [userId, new Date(ctx.now())]);
  const user = rows[0]!;
  const session = await client.query<{ id: string }>(
    "insert into auth.sessions (user_id, created_at) values ($1, $2) returning id", [userId, new Date(ctx.now())]);
  const sessionId = session.rows[0]!.id;
  return sessionJson(ctx, user, sessionId, await issueRefreshToken(client, sessionId), method);
}

export type RefreshResult = { ok: true; session: Record<string, unknown> } | { ok: false; code: string; message: string };

/** Swaps a refresh token for a new one in the same session. */
export async function refreshSession(ctx: Context, client: PoolClient, refreshToken: string): Promise<RefreshResult> {
  const { rows } = await client.query<{ session_id: string; revoked: boolean; user_id: string }>(
    `select r.session_id, r.revoked, s.user_id from auth.refresh_tokens r
       join auth.sessions s on s.id = r.session_id where r.token_hash = $1 for update of r`,
    [sha256Hex(refreshToken)]);
  const row = rows[0];
  if (!row) return { ok: false, code: "refresh_token_not_found", message: "Invalid Refresh Token: Refresh Token Not Found" };
  if (row.revoked) return { ok: false, code: "refresh_token_already_used", message: "Invalid Refresh Token: Already Used" };
  await client.query("update auth.refresh_tokens set revoked = true where token_hash = $1", [sha256Hex(refreshToken)]);
  const user = await findUserById(client, row.user_id);
  if (!user) return { ok: false, code: "user_not_found", message: "User from sub claim in JWT does not exist" };
  return { ok: true, session: sessionJson(ctx, user, row.session_id, await issueRefreshToken(client, row.session_id), "token_refresh") };
}

/** A one-time token that signs the user in once (verified as type "magiclink"). */
export async function issueOneTimeToken(ctx: Context, client: PoolClient, userId: string): Promise<string> {
  const token = randomToken();
  await client.query("insert into auth.one_time_tokens (token_hash, user_id, created_at) values ($1, $2, $3)",
    [sha256Hex(token), userId, new Date(ctx.now())]);
  return token;
}

/** Uses up a one-time token; answers its user, or null when unknown, used or too old. */
export async function consumeOneTimeToken(ctx: Context, client: PoolClient, token: string): Promise<string | null> {
  const { rows } = await client.query<{ user_id: string }>(
    `update auth.one_time_tokens set used_at = $2
      where token_hash = $1 and used_at is null and created_at >= $3 and created_at <= $2
      returning user_id`,
    [sha256Hex(token), new Date(ctx.now()), new Date(ctx.now() - ONE_TIME_TTL_MS)]);
  return rows[0]?.user_id ?? null;
}
