// Select lists ("id, name, clients(name), project_tasks(tasks(id, name))") and
// their translation into one SQL expression per row. Every name is checked
// against the catalogue before it is quoted into SQL; values never are.
import type { Catalog, ForeignKey } from "../catalog.js";
import { ApiError } from "../http.js";

export type SelectItem =
  | { kind: "star" }
  | { kind: "column"; name: string; alias: string }
  | { kind: "embed"; table: string; alias: string; items: SelectItem[] };

const NAME = /^[A-Za-z_][A-Za-z0-9_]*$/;
const MAX_DEPTH = 4;

function parseError(detail: string): ApiError {
  return new ApiError(400, "PGRST100", "failed to parse select parameter", detail);
}

export function parseSelect(text: string): SelectItem[] {
  const src = text.replace(/\s+/g, "");
  let pos = 0;

  const readName = (): string => {
    const m = /^[A-Za-z_][A-Za-z0-9_]*/.exec(src.slice(pos));
    if (!m) throw parseError(`unexpected "${src.slice(pos, pos + 10)}" at position ${pos}`);
    pos += m[0].length;
    return m[0];
  };

  const readList = (depth: number): SelectItem[] => {
    if (depth > MAX_DEPTH) throw parseError("embedding is nested too deeply");
    const items: SelectItem[] = [];
    for (;;) {
      if (src[pos] === "*") {
        pos++;
        items.push({ kind: "star" });
      } else {
        let alias = readName();
        let name = alias;
        if (src[pos] === ":") {
          pos++;
          name = readName();
        }
        if (src[pos] === "(") {
          pos++;
          const sub = src[pos] === ")" ? [] : readList(depth + 1);
          if (src[pos] !== ")") throw parseError(`expected ")" at position ${pos}`);
          pos++;
          items.push({ kind: "embed", table: name, alias, items: sub });
        } else {
          items.push({ kind: "column", name, alias });
        }
      }
      if (src[pos] === ",") {
        pos++;
        continue;
      }
      return items;
    }
  };

  if (src === "") return [{ kind: "star" }];
  const items = readList(0);
  if (pos !== src.length) throw parseError(`unexpected "${src.slice(pos, pos + 10)}" at position ${pos}`);
  return items;
}

export const quoteIdent = (name: string): string => {
  if (!NAME.test(name)) throw new ApiError(400, "PGRST100", `invalid name "${name}"`);
  return `"${name}"`;
};

export function requireColumn(catalog: Catalog, table: string, column: string): string {
  const cols = catalog.tables.get(table);
  if (!cols?.some((c) => c.name === column)) {
    throw new ApiError(400, "42703", `column ${table}.${column} does not exist`);
  }
  return quoteIdent(column);
}

interface Relation {
  fk: ForeignKey;
  /** true: the parent holds the key and the embed is one object; false: a list. */
  toOne: boolean;
}

function findRelation(catalog: Catalog, parent: string, child: string): Relation {
  const found: Relation[] = [];
  for (const fk of catalog.foreignKeys) {
    if (fk.fromTable === parent && fk.toTable === child) found.push({ fk, toOne: true });
    else if (fk.fromTable === child && fk.toTable === parent) found.push({ fk, toOne: false });
  }
  if (found.length === 0 || !catalog.tables.has(child)) {
    throw new ApiError(400, "PGRST200",
      `Could not find a relationship between '${parent}' and '${child}' in the schema cache`);
  }
  if (found.length > 1) {
    throw new ApiError(300, "PGRST201",
      `Could not embed because more than one relationship was found for '${parent}' and '${child}'`);
  }
  return found[0]!;
}

/** SQL for a JSON object of one row of `table` (aliased `alias`). */
export function rowObjectSql(catalog: Catalog, table: string, alias: string, items: SelectItem[], depth = 0): string {
  const pairs: string[] = [];
  const cols = catalog.tables.get(table) ?? [];
  for (const item of items) {
    if (item.kind === "star") {
      for (const c of cols) pairs.push(`'${c.name}', ${alias}.${quoteIdent(c.name)}`);
    } else if (item.kind === "column") {
      pairs.push(`'${item.alias}', ${alias}.${requireColumn(catalog, table, item.name)}`);
    } else {
      const rel = findRelation(catalog, table, item.table);
      const sub = `e${depth + 1}_${pairs.length}`;
      const inner = rowObjectSql(catalog, item.table, sub, item.items.length ? item.items : [{ kind: "star" }], depth + 1);
      const childTable = `public.${quoteIdent(item.table)} ${sub}`;
      if (rel.toOne) {
        const on = rel.fk.fromColumns
          .map((c, i) => `${sub}.${quoteIdent(rel.fk.toColumns[i]!)} = ${alias}.${quoteIdent(c)}`)
          .join(" and ");
        pairs.push(`'${item.alias}', (select ${inner} from ${childTable} where ${on})`);
      } else {
        const on = rel.fk.fromColumns
          .map((c, i) => `${sub}.${quoteIdent(c)} = ${alias}.${quoteIdent(rel.fk.toColumns[i]!)}`)
          .join(" and ");
        pairs.push(`'${item.alias}', coalesce((select json_agg(${inner}) from ${childTable} where ${on}), '[]'::json)`);
      }
    }
  }
  if (pairs.length === 0) return "'{}'::json";
  // json_build_object takes at most 100 arguments; larger rows are merged.
  const chunks: string[] = [];
  for (let i = 0; i < pairs.length; i += 50) chunks.push(`jsonb_build_object(${pairs.slice(i, i + 50).join(", ")})`);
  return chunks.length === 1 ? `json_build_object(${pairs.join(", ")})` : `(${chunks.join(" || ")})::json`;
}
