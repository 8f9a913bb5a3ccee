// The REST interface: table reads and function calls under /rest/v1.
import type { IncomingMessage, ServerResponse } from "node:http";
import { callerOf, type Context } from "../context.js";
import { asCaller } from "../db.js";
import { ApiError, fromPgError, readJsonObject, sendRawJson } from "../http.js";
import { buildOrder, buildPaging, buildWhere } from "./query.js";
import { parseSelect, quoteIdent, rowObjectSql } from "./select.js";

const OBJECT_MEDIA = "application/vnd.pgrst.object+json";

function checkProfile(req: IncomingMessage): void {
  for (const h of ["accept-profile", "content-profile"]) {
    const v = req.headers[h];
    if (typeof v === "string" && v !== "public") {
      throw new ApiError(406, "PGRST106", "The schema must be one of the following: public");
    }
  }
}

async function readTable(ctx: Context, req: IncomingMessage, res: ServerResponse, table: string, query: URLSearchParams): Promise<void> {
  if (!ctx.catalog.tables.has(table)) {
    throw new ApiError(404, "42P01", `relation "public.${table}" does not exist`);
  }
  const caller = callerOf(ctx, req);
  const selects = query.getAll("select");
  const items = parseSelect(selects.length ? selects[selects.length - 1]! : "*");
  const params: unknown[] = [];
  const obj = rowObjectSql(ctx.catalog, table, "t0", items);
  const where = buildWhere(ctx.catalog, table, "t0", query, params);
  const order = buildOrder(ctx.catalog, table, "t0", query);
  const paging = buildPaging(query, params);
  const sql = `select ${obj}::text as j from public.${quoteIdent(table)} t0` +
    (where.length ? ` where ${where.join(" and ")}` : "") + order + paging;

  let rows: string[];
  try {
    rows = (await asCaller<{ j: string }>(ctx.requestPool, caller, true, sql, params)).map((r) => r.j);
  } catch (err) {
    const mapped = fromPgError(err, caller.role === "anon");
    if (mapped.status === 500) throw err;
    throw mapped;
  }

  const accept = String(req.headers.accept ?? "");
  if (accept.includes(OBJECT_MEDIA)) {
    if (rows.length !== 1) {
      throw new ApiError(406, "PGRST116", "JSON object requested, multiple (or no) rows returned",
        `The result contains ${rows.length} rows`);
    }
    sendRawJson(res, 200, rows[0]!);
    return;
  }
  sendRawJson(res, 200, `[${rows.join(",")}]`, { "Content-Range": `0-${Math.max(rows.length - 1, 0)}/*` });
}

function argText(value: unknown): unknown {
  if (value === null || value === undefined) return null;
  if (typeof value === "object") return JSON.stringify(value);
  return value;
}

async function callFunction(ctx: Context, req: IncomingMessage, res: ServerResponse, name: string): Promise<void> {
  const caller = callerOf(ctx, req);
  const fn = ctx.catalog.functions.get(name);
  const args = await readJsonObject(req);
  if (!fn) {
    throw new ApiError(404, "PGRST202", `Could not find the function public.${name} in the schema cache`);
  }
  const given = Object.keys(args);
  const unknown = given.filter((k) => !fn.argNames.includes(k));
  const missing = fn.argNames.slice(0, fn.requiredCount).filter((k) => !(k in args));
  if (unknown.length || missing.length) {
    throw new ApiError(404, "PGRST202",
      `Could not find the function public.${name}(${given.join(", ")}) in the schema cache`,
      unknown.length ? `Unknown arguments: ${unknown.join(", ")}` : `Missing arguments: ${missing.join(", ")}`);
  }
  const params = given.map((k) => argText(args[k]));
  const call = `public.${quoteIdent(name)}(${given.map((k, i) => `${quoteIdent(k)} => $${i + 1}`).join(", ")})`;
  let sql: string;
  if (fn.returnsSet || fn.returnsComposite) sql = `select to_json(r)::text as j from ${call} r`;
  else sql = `select to_json(${call})::text as j`;

  let rows: string[];
  try {
    rows = (await asCaller<{ j: string | null }>(ctx.requestPool, caller, false, sql, params)).map((r) => r.j ?? "null");
  } catch (err) {
    const mapped = fromPgError(err, caller.role === "anon");
    if (mapped.status === 500) throw err;
    throw mapped;
  }
  if (fn.returnsVoid) {
    res.writeHead(204);
    res.end();
    return;
  }
  if (fn.returnsSet) {
    sendRawJson(res, 200, `[${rows.join(",")}]`);
    return;
  }
  // A composite result whose fields are all null is no row at all.
  const first = rows[0] ?? "null";
  sendRawJson(res, 200, first);
}

export async function handleRest(ctx: Context, req: IncomingMessage, res: ServerResponse, url: URL): Promise<void> {
  checkProfile(req);
  const rest = url.pathname.slice("/rest/v1/".length);
  const rpc = /^rpc\/([A-Za-z_][A-Za-z0-9_]*)$/.exec(rest);
  if (rpc) {
    if (req.method !== "POST") throw new ApiError(405, "PGRST117", `Unsupported HTTP method: ${req.method}`);
    await callFunction(ctx, req, res, rpc[1]!);
    return;
  }
  if (!/^[A-Za-z_][A-Za-z0-9_]*$/.test(rest)) throw new ApiError(404, "PGRST125", `Invalid path specified in request URL`);
  if (req.method !== "GET" && req.method !== "HEAD") {
    // Writes reach the tables only through the timer functions.
    throw new ApiError(405, "PGRST117", `Unsupported HTTP method: ${req.method}`);
  }
  await readTable(ctx, req, res, rest, url.searchParams);
}

