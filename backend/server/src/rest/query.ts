// Query-string filters, order and limit of a table read, as parameterised SQL.
import type { Catalog } from "../catalog.js";
import { ApiError } from "../http.js";
import { requireColumn } from "./select.js";

const RESERVED = new Set(["select", "order", "limit", "offset", "columns", "on_conflict"]);
const COMPARISONS: Record<string, string> = { eq: "=", neq: "<>", gt: ">", gte: ">=", lt: "<", lte: "<=" };

function filterError(raw: string): ApiError {
  return new ApiError(400, "PGRST100", `failed to parse filter (${raw})`);
}

/** Splits "(a,b,"c,d")" into its items. */
function parseList(raw: string, whole: string): string[] {
  if (!raw.startsWith("(") || !raw.endsWith(")")) throw filterError(whole);
  const body = raw.slice(1, -1);
  const out: string[] = [];
  let cur = "";
  let quoted = false;
  for (let i = 0; i < body.length; i++) {
    const ch = body[i]!;
    if (ch === '"') quoted = !quoted;
    else if (ch === "," && !quoted) { out.push(cur); cur = ""; }
    else cur += ch;
  }
  if (quoted) throw filterError(whole);
  if (body !== "") out.push(cur);
  return out;
}

function condition(col: string, op: string, value: string, params: unknown[], whole: string): string {
  const cmp = COMPARISONS[op];
  if (cmp) {
    params.push(value);
    return `${col} ${cmp} $${params.length}`;
  }
  switch (op) {
    case "is": {
      const v = value.toLowerCase();
      if (v === "null") return `${col} is null`;
      if (v === "true") return `${col} is true`;
      if (v === "false") return `${col} is false`;
      if (v === "unknown") return `${col} is unknown`;
      throw filterError(whole);
    }
    case "like":
    case "ilike":
      params.push(value.replaceAll("*", "%"));
      return `${col} ${op} $${params.length}`;
    case "in":
      params.push(parseList(value, whole));
      return `${col} = any($${params.length})`;
    default:
      throw filterError(whole);
  }
}

export function buildWhere(catalog: Catalog, table: string, alias: string, query: URLSearchParams, params: unknown[]): string[] {
  const sql: string[] = [];
  // Repeated keys each add a condition (col=gte.a&col=lte.b).
  for (const [key, raw] of query) {
    if (RESERVED.has(key)) continue;
    const whole = `${key}=${raw}`;
    const col = `${alias}.${requireColumn(catalog, table, key)}`;
    let rest = raw;
    let negate = false;
    if (rest.startsWith("not.")) {
      negate = true;
      rest = rest.slice(4);
    }
    const dot = rest.indexOf(".");
    if (dot < 0) throw filterError(whole);
    const expr = condition(col, rest.slice(0, dot), rest.slice(dot + 1), params, whole);
    sql.push(negate ? `not (${expr})` : expr);
  }
  return sql;
}

export function buildOrder(catalog: Catalog, table: string, alias: string, query: URLSearchParams): string {
  const terms: string[] = [];
  for (const raw of query.getAll("order")) {
    for (const term of raw.split(",")) {
      const [name, ...mods] = term.trim().split(".");
      if (!name) throw new ApiError(400, "PGRST100", `failed to parse order (${raw})`);
      let sql = `${alias}.${requireColumn(catalog, table, name)}`;
      for (const m of mods) {
        if (m === "asc" || m === "desc") sql += ` ${m}`;
        else if (m === "nullsfirst") sql += " nulls first";
        else if (m === "nullslast") sql += " nulls last";
        else throw new ApiError(400, "PGRST100", `failed to parse order (${raw})`);
      }
      terms.push(sql);
    }
  }
  return terms.length ? ` order by ${terms.join(", ")}` : "";
}

function count(query: URLSearchParams, key: "limit" | "offset"): number | null {
  const values = query.getAll(key);
  if (values.length === 0) return null;
  const v = values[values.length - 1]!;
  if (!/^\d{1,9}$/.test(v)) throw new ApiError(400, "PGRST100", `failed to parse ${key} (${v})`);
  return Number(v);
}

export function buildPaging(query: URLSearchParams, params: unknown[]): string {
  let sql = "";
  const limit = count(query, "limit");
  const offset = count(query, "offset");
  if (limit !== null) {
    params.push(limit);
    sql += ` limit $${params.length}`;
  }
  if (offset !== null) {
    params.push(offset);
    sql += ` offset $${params.length}`;
  }
  return sql;
}

