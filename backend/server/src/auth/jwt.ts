// HS256 JSON Web Tokens: the access tokens and the public client key.
import crypto from "node:crypto";

export type Claims = Record<string, unknown> & { exp?: number; sub?: string; role?: string };

const b64url = (buf: Buffer | string): string => Buffer.from(buf).toString("base64url");

export function signJwt(claims: Claims, secret: string): string {
  const header = b64url(JSON.stringify({ alg: "HS256", typ: "JWT" }));
  const payload = b64url(JSON.stringify(claims));
  const sig = crypto.createHmac("sha256", secret).update(`${header}.${payload}`).digest("base64url");
  return `${header}.${payload}.${sig}`;
}

export type VerifyResult = { ok: true; claims: Claims } | { ok: false; reason: "invalid" | "expired" };

/** Checks the signature (HS256 only) and the expiry against nowSeconds. */
export function verifyJwt(token: string, secret: string, nowSeconds: number): VerifyResult {
  const parts = token.split(".");
  if (parts.length !== 3 || parts.some((p) => !/^[A-Za-z0-9_-]+$/.test(p))) return { ok: false, reason: "invalid" };
  const [h, p, s] = parts as [string, string, string];
  let header: unknown;
  let claims: unknown;
  try {
    header = JSON.parse(Buffer.from(h, "base64url").toString("utf8"));
    claims = JSON.parse(Buffer.from(p, "base64url").toString("utf8"));
  } catch {
    return { ok: false, reason: "invalid" };
  }
  if (!header || typeof header !== "object" || (header as { alg?: unknown }).alg !== "HS256") {
    return { ok: false, reason: "invalid" };
  }
  const expected = crypto.createHmac("sha256", secret).update(`${h}.${p}`).digest();
  const given = Buffer.from(s, "base64url");
  if (given.length !== expected.length || !crypto.timingSafeEqual(given, expected)) {
    return { ok: false, reason: "invalid" };
  }
  if (!claims || typeof claims !== "object" || Array.isArray(claims)) return { ok: false, reason: "invalid" };
  const c = claims as Claims;
  if (c.exp !== undefined && (typeof c.exp !== "number" || c.exp <= nowSeconds)) {
    return { ok: false, reason: "expired" };
  }
  return { ok: true, claims: c };
}
