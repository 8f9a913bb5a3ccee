// One loopback HTTP server for the backend (REST, auth, realtime) and the site.
import http from "node:http";
import type { AddressInfo } from "node:net";
import type pg from "pg";
import { loadCatalog } from "./catalog.js";
import type { Context, Settings } from "./context.js";
import { createPool, ensureSchema, isDatabaseUnavailable } from "./db.js";
import { ApiError, databaseUnavailable, sendJson, setCors } from "./http.js";
import { handleAuth } from "./auth/handler.js";
import { startRealtime } from "./realtime.js";
import { handleRest } from "./rest/handler.js";
import { seedDemo } from "./seed.js";
import { handleSite } from "./site/handler.js";

export interface BackendOptions {
  database: pg.ClientConfig | string;
  host?: string;
  port?: number;
  settings: Omit<Settings, "publicUrl">;
  /** Seed the demo account (also done when the schema was just created and seedOnCreate is set). */
  seed?: boolean;
  seedOnCreate?: boolean;
  now?: () => number;
  /** Called for unexpected errors; never given request bodies or secrets. */
  logError?: (message: string) => void;
}

export interface Backend {
  url: string;
  context: Context;
  close(): Promise<void>;
}

export async function startBackend(options: BackendOptions): Promise<Backend> {
  const pool = createPool(options.database);
  const requestPool = createPool(options.database);
  const created = await ensureSchema(pool);
  if (options.seed || (created && options.seedOnCreate)) await seedDemo(pool);
  const catalog = await loadCatalog(pool);
  const host = options.host ?? "127.0.0.1";
  const logError = options.logError ?? ((m: string) => console.error(m));

  const ctx: Context = {
    settings: { ...options.settings, publicUrl: "" },
    pool,
    requestPool,
    catalog,
    now: options.now ?? Date.now,
  };
  const listenConfig = typeof options.database === "string" ? options.database : { ...options.database };
  const realtime = await startRealtime(ctx, listenConfig);

  const server = http.createServer((req, res) => {
    setCors(req, res);
    if (req.method === "OPTIONS") {
      res.writeHead(204);
      res.end();
      return;
    }
    let url: URL;
    try {
      url = new URL(req.url ?? "/", "http://local");
    } catch {
      sendJson(res, 400, { code: "PGRST100", message: "Malformed request URL", details: null, hint: null });
      return;
    }
    const route = async (): Promise<void> => {
      if (url.pathname.startsWith("/rest/v1/")) return handleRest(ctx, req, res, url);
      if (url.pathname.startsWith("/auth/v1/")) return handleAuth(ctx, req, res, url);
      if (await handleSite(ctx, req, res, url)) return;
      throw new ApiError(404, "not_found", "Not found");
    };
    route().catch((err: unknown) => {
      if (res.headersSent) {
        res.destroy();
        return;
      }
      if (isDatabaseUnavailable(err)) err = databaseUnavailable();
      if (err instanceof ApiError) {
        // A body left unread (one too large even to drain) leaves the connection unusable.
        sendJson(res, err.status, err.body(), err.status === 413 && !req.complete ? { Connection: "close" } : {});
        return;
      }
      logError(`request ${req.method} ${url.pathname} failed: ${(err as Error)?.message ?? String(err)}`);
      sendJson(res, 500, { code: "XX000", message: "The server could not complete the request.", details: null, hint: null });
    });
  });
  server.on("upgrade", (req, socket, head) => {
    let url: URL;
    try {
      url = new URL(req.url ?? "/", "http://local");
    } catch {
      socket.destroy();
      return;
    }
    if (url.pathname === "/realtime/v1/websocket") realtime.handleUpgrade(req, socket, head, url);
    else socket.destroy();
  });

  await new Promise<void>((resolve, reject) => {
    server.once("error", reject);
    server.listen(options.port ?? 54321, host, () => resolve());
  });
  const port = (server.address() as AddressInfo).port;
  const url = `http://${host}:${port}`;
  ctx.settings.publicUrl = url;

  return {
    url,
    context: ctx,
    async close() {
      await realtime.close();
      await new Promise<void>((resolve) => {
        server.close(() => resolve());
        server.closeAllConnections();
      });
      await requestPool.end();
      await pool.end();
    },
  };
}
