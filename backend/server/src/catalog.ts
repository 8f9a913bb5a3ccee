// What the REST layer may name: tables, columns, foreign keys and functions of
// the public schema, read from the database once at start.
import type pg from "pg";

export interface Column {
  name: string;
  type: string; // pg_type.typname, e.g. "uuid", "timestamptz", "int4"
}

export interface ForeignKey {
  fromTable: string;
  fromColumns: string[];
  toTable: string;
  toColumns: string[];
}

export interface FunctionInfo {
  name: string;
  argNames: string[];
  /** Arguments that have defaults: the trailing ones. */
  requiredCount: number;
  returnsSet: boolean;
  returnsVoid: boolean;
  returnsComposite: boolean;
}

export interface Catalog {
  tables: Map<string, Column[]>;
  foreignKeys: ForeignKey[];
  functions: Map<string, FunctionInfo>;
}

export async function loadCatalog(pool: pg.Pool): Promise<Catalog> {
  const cols = await pool.query<{ table: string; name: string; type: string }>(`
    select c.relname as table, a.attname as name, t.typname as type
      from pg_class c
      join pg_namespace n on n.oid = c.relnamespace
      join pg_attribute a on a.attrelid = c.oid and a.attnum > 0 and not a.attisdropped
      join pg_type t on t.oid = a.atttypid
     where n.nspname = 'public' and c.relkind in ('r', 'v', 'p')
       and has_table_privilege('authenticated', c.oid, 'select')
     order by c.relname, a.attnum`);
  const tables = new Map<string, Column[]>();
  for (const r of cols.rows) {
    const list = tables.get(r.table) ?? [];
    list.push({ name: r.name, type: r.type });
    tables.set(r.table, list);
  }

  const fks = await pool.query<{ from_table: string; to_table: string; from_cols: string[]; to_cols: string[] }>(`
    select src.relname as from_table, dst.relname as to_table,
           array(select a.attname::text from unnest(con.conkey) with ordinality k(n, i)
                   join pg_attribute a on a.attrelid = con.conrelid and a.attnum = k.n order by k.i) as from_cols,
           array(select a.attname::text from unnest(con.confkey) with ordinality k(n, i)
                   join pg_attribute a on a.attrelid = con.confrelid and a.attnum = k.n order by k.i) as to_cols
      from pg_constraint con
      join pg_class src on src.oid = con.conrelid
      join pg_class dst on dst.oid = con.confrelid
      join pg_namespace sn on sn.oid = src.relnamespace
      join pg_namespace dn on dn.oid = dst.relnamespace
     where con.contype = 'f' and sn.nspname = 'public' and dn.nspname = 'public'`);
  const foreignKeys = fks.rows
    .filter((r) => tables.has(r.from_table) && tables.has(r.to_table))
    .map((r) => ({ fromTable: r.from_table, toTable: r.to_table, fromColumns: r.from_cols, toColumns: r.to_cols }));

  const fns = await pool.query<{
    name: string; arg_names: string[] | null; arg_modes: string[] | null; nargs: number; ndefaults: number;
    retset: boolean; rettype: string; typtype: string;
  }>(`
    select p.proname as name, p.proargnames::text[] as arg_names, p.proargmodes::text[] as arg_modes, p.pronargs as nargs, p.pronargdefaults as ndefaults,
           p.proretset as retset, t.typname as rettype, t.typtype as typtype
      from pg_proc p
      join pg_namespace n on n.oid = p.pronamespace
      join pg_type t on t.oid = p.prorettype
     where n.nspname = 'public' and p.prokind = 'f'
       and has_function_privilege('authenticated', p.oid, 'execute')`);
  const functions = new Map<string, FunctionInfo>();
  for (const r of fns.rows) {
    // Overloads are not served: the functions here have one signature each.
    if (functions.has(r.name)) continue;
    const names = r.arg_names ?? [];
    const argNames = r.arg_modes
      ? names.filter((_, i) => ["i", "b", "v"].includes(r.arg_modes![i] ?? ""))
      : names.slice(0, r.nargs);
    functions.set(r.name, {
      name: r.name,
      argNames,
      requiredCount: r.nargs - r.ndefaults,
      returnsSet: r.retset,
      returnsVoid: r.rettype === "void",
      returnsComposite: r.typtype === "c",
    });
  }
  return { tables, foreignKeys, functions };
}
