export type SignInUrlCheck =
  | { ok: true; code: string }
  | { ok: false; reason: 'malformed' | 'not-a-sign-in' | 'unexpected' };

const CODE = /^[A-Za-z0-9_-]{40,1024}$/;
const STATE = /^[0-9a-f]{48}$/;

/** Checks a returning sign-in link against the attempt this window started. */
export function checkSignInUrl(link: string, expectedState: string | null): SignInUrlCheck {
  let url: URL;
  try {
    url = new URL(link);
  } catch {
    return { ok: false, reason: 'malformed' };
  }
  if (url.protocol !== 'zorvanto:') return { ok: false, reason: 'not-a-sign-in' };
  const host = url.host !== '' ? url.host : (url.pathname.replace(/^\/+/, '').split('/')[0] ?? '');
  if (host !== 'auth') return { ok: false, reason: 'not-a-sign-in' };
  const code = url.searchParams.get('code') ?? '';
  const state = url.searchParams.get('state') ?? '';
  if (!CODE.test(code) || !STATE.test(state)) return { ok: false, reason: 'malformed' };
  if (expectedState === null || state !== expectedState) return { ok: false, reason: 'unexpected' };
  return { ok: true, code };
}
