// The product site's desktop pages and endpoints.
import crypto from "node:crypto";
import type { IncomingMessage, ServerResponse } from "node:http";
import { verifyAccessToken, type Context } from "../context.js";
import { asCaller, asService, serviceQuery, type PoolClient } from "../db.js";
import { ApiError, bearerToken, parseCookies, readForm, readJsonObject, redirect, sendHtml, sendJson } from "../http.js";
import { verifyPassword } from "../auth/passwords.js";
import {
  consumeOneTimeToken, findUserByEmail, findUserById, issueOneTimeToken, ONE_TIME_TTL_MS, randomToken, sha256Hex,
} from "../auth/sessions.js";
import { confirmDesktopPage, forgotPage, loginPage, messagePage, timesheetPage, type TimesheetRow } from "./pages.js";

const COOKIE = "zv_site";
const STATE = /^[0-9a-f]{48}$/;
const CHALLENGE = /^[A-Za-z0-9_-]{43}$/;
const CODE = /^[A-Za-z0-9_-]{40,1024}$/;
const VERIFIER = /^[A-Za-z0-9_-]{43,128}$/;
const TOKEN = /^[A-Za-z0-9_-]{16,256}$/;

interface SiteSession {
  userId: string;
  email: string;
  csrf: string;
}

/** Only paths on this site: no scheme, no host, no "//" or "/\" tricks. */
export function safeNext(next: string | null, fallback = "/timesheet"): string {
  if (!next || !next.startsWith("/") || next.startsWith("//") || next.startsWith("/\\") || /[\u0000-\u001f]/.test(next)) {
    return fallback;
  }
  return next;
}

const equalText = (a: string, b: string): boolean => {
  const x = Buffer.from(a);
  const y = Buffer.from(b);
  return x.length === y.length && crypto.timingSafeEqual(x, y);
};

async function currentSession(ctx: Context, req: IncomingMessage): Promise<SiteSession | null> {
  const token = parseCookies(req).get(COOKIE);
  if (!token || !TOKEN.test(token)) return null;
  const rows = await serviceQuery<{ user_id: string; email: string; csrf: string }>(ctx.pool,
    `select s.user_id, u.email, s.csrf from site.sessions s join auth.users u on u.id = s.user_id
      where s.token_hash = $1`, [sha256Hex(token)]);
  const r = rows[0];
  return r ? { userId: r.user_id, email: r.email, csrf: r.csrf } : null;
}

async function startSiteSession(ctx: Context, client: PoolClient, userId: string): Promise<string> {
  const token = randomToken();
  await client.query("insert into site.sessions (token_hash, user_id, csrf, created_at) values ($1, $2, $3, $4)",
    [sha256Hex(token), userId, randomToken(), new Date(ctx.now())]);
  return `${COOKIE}=${token}; Path=/; HttpOnly; SameSite=Lax`;
}

function desktopParams(url: URL | URLSearchParams): { state: string; challenge: string } | null {
  const q = url instanceof URL ? url.searchParams : url;
  const state = q.get("state") ?? "";
  const challenge = q.get("challenge") ?? "";
  return STATE.test(state) && CHALLENGE.test(challenge) ? { state, challenge } : null;
}

async function desktopSignIn(ctx: Context, req: IncomingMessage, res: ServerResponse, url: URL): Promise<void> {
  if (req.method === "GET") {
    const params = desktopParams(url);
    if (!params) {
      sendHtml(res, 400, messagePage("Sign-in link not valid", "Start the sign-in again from the Zorvanto app."));
      return;
    }
    const session = await currentSession(ctx, req);
    if (!session) {
      sendHtml(res, 200, loginPage(`/desktop/sign-in?state=${params.state}&challenge=${params.challenge}`, null));
      return;
    }
    sendHtml(res, 200, confirmDesktopPage(session.email, params.state, params.challenge, session.csrf));
    return;
  }
  if (req.method !== "POST") throw new ApiError(405, "method_not_allowed", "Method not allowed");
  const form = await readForm(req);
  const session = await currentSession(ctx, req);
  if (!session || !equalText(form.get("csrf") ?? "", session.csrf)) {
    sendHtml(res, 403, messagePage("Sign-in not confirmed", "Your session changed. Start the sign-in again from the Zorvanto app."));
    return;
  }
  const params = desktopParams(form);
  if (!params) {
    sendHtml(res, 400, messagePage("Sign-in link not valid", "Start the sign-in again from the Zorvanto app."));
    return;
  }
  const code = randomToken();
  await serviceQuery(ctx.pool,
    "insert into site.desktop_codes (code_hash, challenge, user_id, created_at) values ($1, $2, $3, $4)",
    [sha256Hex(code), params.challenge, session.userId, new Date(ctx.now())]);
  redirect(res, `zorvanto://auth?code=${code}&state=${params.state}`);
}

const challengeOf = (verifier: string): string => crypto.createHash("sha256").update(verifier, "utf8").digest("base64url");

async function redeem(ctx: Context, req: IncomingMessage, res: ServerResponse): Promise<void> {
  const body = await readJsonObject(req);
  const code = typeof body.code === "string" ? body.code : "";
  const verifier = typeof body.verifier === "string" ? body.verifier : "";
  if (!CODE.test(code) || !VERIFIER.test(verifier)) {
    sendJson(res, 400, { error: "invalid_request", message: "A code and a verifier are required." });
    return;
  }
  const tokenHash = await asService(ctx.pool, async (client) => {
    const { rows } = await client.query<{ challenge: string; user_id: string; created_at: Date; used_at: Date | null }>(
      "select challenge, user_id, created_at, used_at from site.desktop_codes where code_hash = $1 for update",
      [sha256Hex(code)]);
    const row = rows[0];
    const now = ctx.now();
    if (!row || row.used_at !== null) return null;
    const age = now - row.created_at.getTime();
    if (age < 0 || age > ONE_TIME_TTL_MS) return null;
    // A wrong verifier does not use the code up: only its holder can redeem it.
    if (!equalText(challengeOf(verifier), row.challenge)) return null;
    await client.query("update site.desktop_codes set used_at = $2 where code_hash = $1", [sha256Hex(code), new Date(now)]);
    return issueOneTimeToken(ctx, client, row.user_id);
  });
  if (!tokenHash) {
    sendJson(res, 400, { error: "invalid_grant", message: "This sign-in code is invalid, expired or already used." });
    return;
  }
  sendJson(res, 200, { token_hash: tokenHash });
}

async function apiOpen(ctx: Context, req: IncomingMessage, res: ServerResponse): Promise<void> {
  const token = bearerToken(req);
  let userId: string | null = null;
  if (token) {
    try {
      const claims = verifyAccessToken(ctx, token);
      if (claims.role === "authenticated" && typeof claims.sub === "string") userId = claims.sub;
    } catch {
      userId = null;
    }
  }
  if (!userId) {
    sendJson(res, 401, { error: "unauthorized", message: "A signed-in session is required." });
    return;
  }
  const uid = userId;
  const tokenHash = await asService(ctx.pool, async (client) =>
    (await findUserById(client, uid)) ? issueOneTimeToken(ctx, client, uid) : null);
  if (!tokenHash) {
    sendJson(res, 401, { error: "unauthorized", message: "A signed-in session is required." });
    return;
  }
  sendJson(res, 200, { token_hash: tokenHash });
}

async function desktopOpen(ctx: Context, res: ServerResponse, url: URL): Promise<void> {
  const token = url.searchParams.get("token_hash") ?? "";
  const next = safeNext(url.searchParams.get("next"));
  if (!TOKEN.test(token)) {
    sendHtml(res, 400, messagePage("Link not valid", "This link is invalid or has expired. Open the timesheet again from the Zorvanto app."));
    return;
  }
  const cookie = await asService(ctx.pool, async (client) => {
    const userId = await consumeOneTimeToken(ctx, client, token);
    return userId ? startSiteSession(ctx, client, userId) : null;
  });
  if (!cookie) {
    sendHtml(res, 400, messagePage("Link not valid", "This link is invalid or has expired. Open the timesheet again from the Zorvanto app."));
    return;
  }
  redirect(res, next, { "Set-Cookie": cookie });
}

async function login(ctx: Context, req: IncomingMessage, res: ServerResponse, url: URL): Promise<void> {
  const forgot = url.searchParams.get("mode") === "forgot";
  if (req.method === "GET") {
    sendHtml(res, 200, forgot ? forgotPage(false) : loginPage(safeNext(url.searchParams.get("next")), null));
    return;
  }
  if (req.method !== "POST") throw new ApiError(405, "method_not_allowed", "Method not allowed");
  const form = await readForm(req);
  if (forgot) {
    sendHtml(res, 200, forgotPage(true));
    return;
  }
  const email = form.get("email") ?? "";
  const password = form.get("password") ?? "";
  const next = safeNext(form.get("next"));
  const cookie = await asService(ctx.pool, async (client) => {
    const user = await findUserByEmail(client, email);
    const ok = await verifyPassword(password, user?.encrypted_password ?? null);
    return ok && user ? startSiteSession(ctx, client, user.id) : null;
  });
  if (!cookie) {
    sendHtml(res, 401, loginPage(next, "Invalid login credentials", email));
    return;
  }
  redirect(res, next, { "Set-Cookie": cookie });
}

async function logout(ctx: Context, req: IncomingMessage, res: ServerResponse): Promise<void> {
  if (req.method !== "POST") throw new ApiError(405, "method_not_allowed", "Method not allowed");
  const form = await readForm(req);
  const session = await currentSession(ctx, req);
  const token = parseCookies(req).get(COOKIE);
  if (session && token && equalText(form.get("csrf") ?? "", session.csrf)) {
    await serviceQuery(ctx.pool, "delete from site.sessions where token_hash = $1", [sha256Hex(token)]);
  }
  redirect(res, safeNext(form.get("next"), "/login"), { "Set-Cookie": `${COOKIE}=; Path=/; HttpOnly; SameSite=Lax; Max-Age=0` });
}

async function timesheet(ctx: Context, req: IncomingMessage, res: ServerResponse): Promise<void> {
  const session = await currentSession(ctx, req);
  if (!session) {
    redirect(res, "/login?next=%2Ftimesheet");
    return;
  }
  // Read as the user, so the row-level rules decide what is listed.
  const rows = await asCaller<TimesheetRow>(ctx.requestPool, { role: "authenticated", claims: { sub: session.userId, role: "authenticated" } }, true,
      `select e.entry_date::text as entry_date, p.name as project, t.name as task, e.notes,
              e.started_at::text as started_at, e.ended_at::text as ended_at, e.duration_seconds
         from public.time_entries e
         left join public.projects p on p.id = e.project_id
         left join public.tasks t on t.id = e.task_id
        order by e.entry_date desc, e.created_at desc
        limit 500`, []);
  sendHtml(res, 200, timesheetPage(session.email, rows, session.csrf));
}

/** Answers the site's routes; false when the path is not one of them. */
export async function handleSite(ctx: Context, req: IncomingMessage, res: ServerResponse, url: URL): Promise<boolean> {
  switch (url.pathname) {
    case "/":
      redirect(res, "/timesheet");
      return true;
    case "/desktop/sign-in":
      await desktopSignIn(ctx, req, res, url);
      return true;
    case "/desktop/open":
      await desktopOpen(ctx, res, url);
      return true;
    case "/api/desktop/redeem":
      if (req.method !== "POST") throw new ApiError(405, "method_not_allowed", "Method not allowed");
      await redeem(ctx, req, res);
      return true;
    case "/api/desktop/open":
      if (req.method !== "POST") throw new ApiError(405, "method_not_allowed", "Method not allowed");
      await apiOpen(ctx, req, res);
      return true;
    case "/login":
      await login(ctx, req, res, url);
      return true;
    case "/logout":
      await logout(ctx, req, res);
      return true;
    case "/timesheet":
      await timesheet(ctx, req, res);
      return true;
    default:
      return false;
  }
}
