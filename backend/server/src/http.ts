import type { IncomingMessage, ServerResponse } from "node:http";
import { isDatabaseUnavailable } from "./db.js";

export const MAX_BODY_BYTES = 256 * 1024;

/** An error answered as {"code","message","details","hint"} with its status. */
export class ApiError extends Error {
  constructor(
    readonly status: number,
    readonly code: string,
    message: string,
    readonly details: string | null = null,
    readonly hint: string | null = null,
  ) {
    super(message);
  }
  body(): Record<string, unknown> {
    return { code: this.code, message: this.message, details: this.details, hint: this.hint };
  }
}

export function setCors(req: IncomingMessage, res: ServerResponse): void {
  res.setHeader("Access-Control-Allow-Origin", "*");
  res.setHeader("Access-Control-Allow-Methods", "GET, POST, PUT, PATCH, DELETE, OPTIONS");
  const asked = req.headers["access-control-request-headers"];
  res.setHeader(
    "Access-Control-Allow-Headers",
    typeof asked === "string" && /^[\w\-, ]*$/.test(asked)
      ? asked
      : "authorization, apikey, content-type, accept, accept-profile, content-profile, prefer, range, x-client-info, x-supabase-api-version",
  );
  res.setHeader("Access-Control-Expose-Headers", "content-range, x-supabase-api-version");
  res.setHeader("Access-Control-Max-Age", "600");
}

export function sendJson(res: ServerResponse, status: number, body: unknown, headers: Record<string, string> = {}): void {
  const text = JSON.stringify(body);
  res.writeHead(status, { "Content-Type": "application/json; charset=utf-8", ...headers });
  res.end(text);
}

export function sendRawJson(res: ServerResponse, status: number, text: string, headers: Record<string, string> = {}): void {
  res.writeHead(status, { "Content-Type": "application/json; charset=utf-8", ...headers });
  res.end(text);
}

export function sendHtml(res: ServerResponse, status: number, html: string, headers: Record<string, string> = {}): void {
  res.writeHead(status, {
    "Content-Type": "text/html; charset=utf-8",
    "Content-Security-Policy": "default-src 'none'; style-src 'unsafe-inline'; form-action 'self' zorvanto:; frame-ancestors 'none'",
    "X-Frame-Options": "DENY",
    "Cache-Control": "no-store",
    ...headers,
  });
  res.end(html);
}

export function redirect(res: ServerResponse, location: string, headers: Record<string, string> = {}): void {
  res.writeHead(303, { Location: location, "Cache-Control": "no-store", ...headers });
  res.end();
}

// An oversized body is still read to its end and dropped: a client sends all of it
// before it reads the answer, so cutting it off would lose the 413. Past this much it
// is cut off all the same.
const MAX_DRAINED_BYTES = 64 * 1024 * 1024;

const tooLarge = (): ApiError => new ApiError(413, "PGRST413", "The request body is too large.");

export async function readBody(req: IncomingMessage): Promise<string> {
  const declared = Number(req.headers["content-length"] ?? "0");
  if (declared > MAX_DRAINED_BYTES) throw tooLarge();
  const chunks: Buffer[] = [];
  let size = 0;
  for await (const chunk of req) {
    const buf = chunk as Buffer;
    size += buf.length;
    if (size > MAX_DRAINED_BYTES) break;
    if (size <= MAX_BODY_BYTES) chunks.push(buf);
  }
  if (size > MAX_BODY_BYTES || declared > MAX_BODY_BYTES) throw tooLarge();
  return Buffer.concat(chunks).toString("utf8");
}

/** A JSON object body; empty means {}. */
export async function readJsonObject(req: IncomingMessage): Promise<Record<string, unknown>> {
  const text = await readBody(req);
  if (text.trim() === "") return {};
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    throw new ApiError(400, "PGRST102", "The request body is not valid JSON.");
  }
  if (value === null || typeof value !== "object" || Array.isArray(value)) {
    throw new ApiError(400, "PGRST102", "The request body must be a JSON object.");
  }
  return value as Record<string, unknown>;
}

export async function readForm(req: IncomingMessage): Promise<URLSearchParams> {
  return new URLSearchParams(await readBody(req));
}

export function bearerToken(req: IncomingMessage): string | null {
  const h = req.headers.authorization;
  if (typeof h !== "string") return null;
  const m = /^Bearer\s+(\S+)$/i.exec(h.trim());
  return m ? m[1]! : null;
}

export function parseCookies(req: IncomingMessage): Map<string, string> {
  const out = new Map<string, string>();
  const header = req.headers.cookie;
  if (typeof header !== "string") return out;
  for (const part of header.split(";")) {
    const i = part.indexOf("=");
    if (i < 0) continue;
    out.set(part.slice(0, i).trim(), part.slice(i + 1).trim());
  }
  return out;
}

/**
 * While the database is away nothing was refused, only not done: the answer
 * carries no code, so a client keeps the write and sends it again later.
 */
export const databaseUnavailable = (): ApiError =>
  new ApiError(503, "", "The database is not available at the moment; try again shortly.");

/** Maps a database error to the REST interface's error answer. */
export function fromPgError(err: unknown, anonymous: boolean): ApiError {
  if (isDatabaseUnavailable(err)) return databaseUnavailable();
  const e = err as { code?: string; message?: string; detail?: string; hint?: string };
  const code = typeof e.code === "string" ? e.code : "";
  const message = typeof e.message === "string" ? e.message : "Database error";
  const details = e.detail ?? null;
  const hint = e.hint ?? null;
  let status = 500;
  const custom = /^PT(\d{3})$/.exec(code);
  if (custom) status = Number(custom[1]);
  else if (code === "42501") status = anonymous ? 401 : 403;
  else if (code === "23505" || code === "23503") status = 409;
  else if (code.startsWith("22") || code.startsWith("23") || code === "42703" || code === "P0001") status = 400;
  else if (code === "42883") status = 404;
  else if (code === "25006") status = 405;
  if (status === 500) return new ApiError(500, code || "XX000", "The server could not complete the request.");
  return new ApiError(status, code, message, details, hint);
}
