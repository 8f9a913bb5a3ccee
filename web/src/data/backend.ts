// The one backend client of the page. Sign-in arrives through the sign-in screen,
// never through the page's own address.
import { createClient } from './client';
import { BackendPublicKey, BackendUrl } from '../config';

export { inShell } from '../shell/inShell';

export interface BackendClientOptions {
  persistSession?: boolean;
  /** Where the session is kept; the web view's local storage unless given. */
  storage?: Storage;
  /** A second client in one page needs its own key, or the two share a session. */
  storageKey?: string;
  fetch?: typeof fetch;
}

export function createBackendClient(url: string, key: string, options: BackendClientOptions = {}) {
  return createClient(url, key, {
    auth: {
      persistSession: options.persistSession ?? true,
      autoRefreshToken: true,
      detectSessionInUrl: false,
      ...(options.storage === undefined ? {} : { storage: options.storage }),
      ...(options.storageKey === undefined ? {} : { storageKey: options.storageKey }),
    },
    ...(options.fetch === undefined ? {} : { global: { fetch: options.fetch } }),
  });
}

export type BackendClient = ReturnType<typeof createBackendClient>;

export const backendClient: BackendClient = createBackendClient(BackendUrl, BackendPublicKey);
