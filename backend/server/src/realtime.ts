// The realtime change feed: the client library's websocket protocol (Phoenix
// channels, messages as [join_ref, ref, topic, event, payload]) for
// "postgres_changes". Each change is sent only to channels whose verified
// user may read the row, as the row-level rules would decide.
import type { IncomingMessage } from "node:http";
import type { Duplex } from "node:stream";
import pg from "pg";
import { WebSocketServer, type WebSocket } from "ws";
import { nowSeconds, requireApiKey, type Context } from "./context.js";
import { verifyJwt } from "./auth/jwt.js";

/** Tables the feed serves, with the column that names the row's reader. */
const OWNER_COLUMN: Record<string, string> = { time_entries: "user_id" };
const OPERATORS = new Set(["eq", "neq", "lt", "lte", "gt", "gte", "in"]);
const MAX_MESSAGE_BYTES = 64 * 1024;
const RETRY_FIRST_MS = 100;
const RETRY_MAX_MS = 2000;
const RETRY_CONNECT_TIMEOUT_MS = 3000;

interface Binding {
  id: number;
  event: string;
  schema: string;
  table: string;
  filter?: string;
  test: ((row: Record<string, unknown>) => boolean) | null;
}

interface Channel {
  topic: string;
  joinRef: string | null;
  userId: string | null;
  exp: number | null;
  bindings: Binding[];
}

interface Connection {
  socket: WebSocket;
  arrays: boolean; // protocol 2.0.0 sends arrays, 1.0.0 objects
  channels: Map<string, Channel>;
}

interface Change {
  schema: string;
  table: string;
  type: "INSERT" | "UPDATE" | "DELETE";
  commit_timestamp: string;
  record: Record<string, unknown> | null;
  old_record: Record<string, unknown> | null;
}

function compileFilter(filter: string): ((row: Record<string, unknown>) => boolean) | undefined {
  const m = /^([A-Za-z_][A-Za-z0-9_]*)=([a-z]+)\.(.*)$/.exec(filter);
  if (!m || !OPERATORS.has(m[2]!)) return undefined;
  const [, col, op, value] = m as unknown as [string, string, string, string];
  const text = (row: Record<string, unknown>): string | null => {
    const v = row[col];
    return v === null || v === undefined ? null : String(v);
  };
  switch (op) {
    case "eq": return (row) => text(row) === value;
    case "neq": return (row) => text(row) !== null && text(row) !== value;
    case "in": {
      const set = new Set(value.replace(/^\(|\)$/g, "").split(",").map((s) => s.trim()));
      return (row) => { const t = text(row); return t !== null && set.has(t); };
    }
    default: {
      const n = Number(value);
      const cmp = (a: number): boolean =>
        op === "lt" ? a < n : op === "lte" ? a <= n : op === "gt" ? a > n : a >= n;
      return (row) => { const t = text(row); return t !== null && cmp(Number(t)); };
    }
  }
}

export interface Realtime {
  handleUpgrade(req: IncomingMessage, socket: Duplex, head: Buffer, url: URL): void;
  close(): Promise<void>;
}

export async function startRealtime(ctx: Context, listenConfig: pg.ClientConfig | string): Promise<Realtime> {
  const wss = new WebSocketServer({ noServer: true, maxPayload: MAX_MESSAGE_BYTES });
  const connections = new Set<Connection>();
  let nextBindingId = 1;

  const columns = (table: string): { name: string; type: string }[] =>
    (ctx.catalog.tables.get(table) ?? []).map((c) => ({ name: c.name, type: c.type }));

  const send = (conn: Connection, joinRef: string | null, ref: string | null, topic: string, event: string, payload: unknown): void => {
    if (conn.socket.readyState !== conn.socket.OPEN) return;
    const msg = conn.arrays
      ? JSON.stringify([joinRef, ref, topic, event, payload])
      : JSON.stringify({ join_ref: joinRef, ref, topic, event, payload });
    conn.socket.send(msg);
  };

  const identify = (token: unknown): { userId: string | null; exp: number | null } | null => {
    if (typeof token !== "string" || token === "") return { userId: null, exp: null };
    const res = verifyJwt(token, ctx.settings.jwtSecret, nowSeconds(ctx));
    if (!res.ok) return null;
    if (res.claims.role === "authenticated" && typeof res.claims.sub === "string") {
      return { userId: res.claims.sub, exp: typeof res.claims.exp === "number" ? res.claims.exp : null };
    }
    return { userId: null, exp: null }; // the public key: joins, reads nothing
  };

  const join = (conn: Connection, joinRef: string | null, ref: string | null, topic: string, payload: Record<string, unknown>): void => {
    const who = identify(payload.access_token);
    if (!who) {
      send(conn, joinRef, ref, topic, "phx_reply", { status: "error", response: { reason: "Invalid token" } });
      return;
    }
    const config = (payload.config ?? {}) as { postgres_changes?: unknown };
    const wanted = Array.isArray(config.postgres_changes) ? config.postgres_changes : [];
    const bindings: Binding[] = [];
    for (const raw of wanted) {
      const b = (raw ?? {}) as { event?: unknown; schema?: unknown; table?: unknown; filter?: unknown };
      const event = typeof b.event === "string" ? b.event : "*";
      const schema = typeof b.schema === "string" ? b.schema : "public";
      const table = typeof b.table === "string" ? b.table : "*";
      const filter = typeof b.filter === "string" && b.filter !== "" ? b.filter : undefined;
      let test: Binding["test"] = null;
      if (filter !== undefined) {
        const compiled = compileFilter(filter);
        if (!compiled) {
          send(conn, joinRef, ref, topic, "phx_reply", { status: "error", response: { reason: `Invalid filter: ${filter}` } });
          return;
        }
        test = compiled;
      }
      bindings.push({ id: nextBindingId++, event, schema, table, ...(filter !== undefined ? { filter } : {}), test });
    }
    conn.channels.set(topic, { topic, joinRef, userId: who.userId, exp: who.exp, bindings });
    send(conn, joinRef, ref, topic, "phx_reply", {
      status: "ok",
      response: { postgres_changes: bindings.map(({ id, event, schema, table, filter }) => ({ id, event, schema, table, filter })) },
    });
    if (bindings.length) {
      send(conn, joinRef, null, topic, "system", {
        message: "Subscribed to PostgreSQL", status: "ok", extension: "postgres_changes", channel: topic.replace(/^realtime:/, ""),
      });
    }
  };

  const onMessage = (conn: Connection, data: string): void => {
    let joinRef: string | null = null, ref: string | null = null, topic = "", event = "", payload: unknown = {};
    try {
      const msg: unknown = JSON.parse(data);
      if (Array.isArray(msg)) {
        conn.arrays = true;
        [joinRef, ref, topic, event, payload] = msg as [string | null, string | null, string, string, unknown];
      } else if (msg && typeof msg === "object") {
        conn.arrays = false;
        const m = msg as Record<string, unknown>;
        joinRef = (m.join_ref as string | null) ?? null; ref = (m.ref as string | null) ?? null;
        topic = String(m.topic ?? ""); event = String(m.event ?? ""); payload = m.payload ?? {};
      } else {
        return;
      }
    } catch {
      return; // not a protocol message
    }
    if (typeof topic !== "string" || typeof event !== "string") return;
    const body = payload && typeof payload === "object" ? (payload as Record<string, unknown>) : {};
    if (topic === "phoenix" && event === "heartbeat") {
      send(conn, null, ref, "phoenix", "phx_reply", { status: "ok", response: {} });
      return;
    }
    switch (event) {
      case "phx_join":
        join(conn, joinRef, ref, topic, body);
        return;
      case "phx_leave":
        conn.channels.delete(topic);
        send(conn, joinRef, ref, topic, "phx_reply", { status: "ok", response: {} });
        send(conn, joinRef, null, topic, "phx_close", {});
        return;
      case "access_token": {
        const channel = conn.channels.get(topic);
        if (!channel) return;
        const who = identify(body.access_token);
        // A token that does not verify stops the feed rather than keeping the old identity.
        channel.userId = who?.userId ?? null;
        channel.exp = who?.exp ?? null;
        return;
      }
      default:
        if (ref !== null) send(conn, joinRef, ref, topic, "phx_reply", { status: "ok", response: {} });
    }
  };

  const deliver = (change: Change): void => {
    const owner = OWNER_COLUMN[change.table];
    if (!owner) return;
    const row = change.type === "DELETE" ? change.old_record : change.record;
    if (!row) return;
    const rowOwner = row[owner] === undefined || row[owner] === null ? null : String(row[owner]);
    const now = nowSeconds(ctx);
    for (const conn of connections) {
      for (const channel of conn.channels.values()) {
        if (!channel.userId || channel.userId !== rowOwner) continue;
        if (channel.exp !== null && channel.exp <= now) continue;
        const ids = channel.bindings
          .filter((b) => (b.schema === "*" || b.schema === change.schema) &&
            (b.table === "*" || b.table === change.table) &&
            (b.event === "*" || b.event.toUpperCase() === change.type) &&
            (!b.test || b.test(row)))
          .map((b) => b.id);
        if (ids.length === 0) continue;
        send(conn, null, null, channel.topic, "postgres_changes", {
          ids,
          data: {
            schema: change.schema,
            table: change.table,
            commit_timestamp: change.commit_timestamp,
            type: change.type,
            columns: columns(change.table),
            record: change.record ?? {},
            old_record: change.old_record ?? {},
            errors: null,
          },
        });
      }
    }
  };

  // Changes arrive over one LISTEN connection. When the database drops it (a restart,
  // pg_terminate_backend) a new one listens again, retried with a growing pause;
  // changes made while none listens are not delivered.
  const clientConfig: pg.ClientConfig = {
    ...(typeof listenConfig === "string" ? { connectionString: listenConfig } : listenConfig),
    // A server that accepts and never answers must not stall the retries.
    connectionTimeoutMillis: RETRY_CONNECT_TIMEOUT_MS,
  };
  let listener: pg.Client | null = null;
  let closed = false;
  let retryTimer: NodeJS.Timeout | null = null;
  let retryMs = RETRY_FIRST_MS;

  const onNotification = (n: pg.Notification): void => {
    if (n.channel !== "zorvanto_changes" || !n.payload) return;
    try {
      deliver(JSON.parse(n.payload) as Change);
    } catch {
      /* a malformed notice is dropped */
    }
  };

  const lost = (client: pg.Client): void => {
    if (listener !== client) return;
    listener = null;
    client.end().catch(() => {});
    if (closed) return;
    retryTimer = setTimeout(() => {
      retryTimer = null;
      void listen().catch(() => {});
    }, retryMs);
    retryMs = Math.min(retryMs * 2, RETRY_MAX_MS);
  };

  const listen = async (): Promise<void> => {
    const client = new pg.Client(clientConfig);
    listener = client;
    client.on("notification", onNotification);
    client.on("error", () => lost(client));
    client.on("end", () => lost(client));
    try {
      await client.connect();
      await client.query("listen zorvanto_changes");
    } catch (err) {
      lost(client);
      throw err;
    }
    retryMs = RETRY_FIRST_MS;
  };
  const stopListening = async (): Promise<void> => {
    closed = true;
    if (retryTimer) clearTimeout(retryTimer);
    await listener?.end().catch(() => {});
  };
  try {
    await listen();
  } catch (err) {
    await stopListening();
    throw err;
  }

  wss.on("connection", (socket: WebSocket) => {
    const conn: Connection = { socket, arrays: true, channels: new Map() };
    connections.add(conn);
    socket.on("message", (data, isBinary) => {
      if (!isBinary) onMessage(conn, data.toString());
    });
    socket.on("close", () => connections.delete(conn));
    socket.on("error", () => connections.delete(conn));
  });

  return {
    handleUpgrade(req, socket, head, url) {
      try {
        requireApiKey(ctx, url.searchParams.get("apikey") ?? (typeof req.headers.apikey === "string" ? req.headers.apikey : null));
      } catch {
        socket.end("HTTP/1.1 401 Unauthorized\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        return;
      }
      const vsn = url.searchParams.get("vsn");
      wss.handleUpgrade(req, socket, head, (ws) => {
        wss.emit("connection", ws, req);
        if (vsn === "1.0.0") {
          for (const c of connections) if (c.socket === ws) c.arrays = false;
        }
      });
    },
    async close() {
      for (const c of connections) c.socket.terminate();
      connections.clear();
      await new Promise<void>((resolve) => wss.close(() => resolve()));
      await stopListening();
    },
  };
}
