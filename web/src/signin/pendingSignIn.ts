// The browser sign-in under way: a one-time state and a code verifier, kept in
// storage so a reload while waiting still completes when the link returns.
export const PENDING_KEY = 'zorvanto.auth-pending.v2';
export const PENDING_MAX_AGE_MS = 600_000;

export interface PendingSignIn {
  state: string;
  verifier: string;
  at: number;
}

export function base64Url(bytes: Uint8Array): string {
  let binary = '';
  for (const b of bytes) binary += String.fromCharCode(b);
  return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

function hex(bytes: Uint8Array): string {
  return Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');
}

function randomBytes(n: number): Uint8Array {
  return crypto.getRandomValues(new Uint8Array(n));
}

export async function challengeFor(verifier: string): Promise<string> {
  const digest = await crypto.subtle.digest('SHA-256', new TextEncoder().encode(verifier));
  return base64Url(new Uint8Array(digest));
}

/** Makes and stores a new pair (replacing any earlier one); only the challenge leaves the page. */
export async function beginBrowserSignIn(
  now: number = Date.now(),
): Promise<{ state: string; challenge: string }> {
  const state = hex(randomBytes(24));
  const verifier = base64Url(randomBytes(32));
  const record: PendingSignIn = { state, verifier, at: now };
  try {
    window.localStorage.setItem(PENDING_KEY, JSON.stringify(record));
  } catch {
    // The browser still opens; the returning link will find no record.
  }
  return { state, challenge: await challengeFor(verifier) };
}

export function readPendingSignIn(now: number = Date.now()): { state: string; verifier: string } | null {
  let value: unknown;
  try {
    const text = window.localStorage.getItem(PENDING_KEY);
    if (text === null) return null;
    value = JSON.parse(text);
  } catch {
    return null;
  }
  if (typeof value !== 'object' || value === null) return null;
  const { state, verifier, at } = value as Record<string, unknown>;
  if (typeof state !== 'string' || typeof verifier !== 'string' || typeof at !== 'number') return null;
  const age = now - at;
  if (!(age >= 0 && age <= PENDING_MAX_AGE_MS)) return null;
  return { state, verifier };
}

export function clearPendingSignIn(): void {
  try {
    window.localStorage.removeItem(PENDING_KEY);
  } catch {
    // Nothing to do: an unreadable record counts as absent anyway.
  }
}
