import { SiteBaseUrl } from '../config';

/** Trades the returned code and this window's verifier for a one-time token at the site. */
export async function redeemSignInCode(
  code: string,
  verifier: string,
  fetchImpl: typeof fetch = (...args) => fetch(...args),
): Promise<string | null> {
  try {
    const res = await fetchImpl(`${SiteBaseUrl}/api/desktop/redeem`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ code, verifier }),
    });
    if (!res.ok) return null;
    const body = (await res.json()) as { token_hash?: unknown } | null;
    return typeof body?.token_hash === 'string' ? body.token_hash : null;
  } catch {
    return null;
  }
}
