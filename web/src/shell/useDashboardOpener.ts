import { SiteBaseUrl } from '../config';
import { backendClient, type BackendClient } from '../data/backend';
import { Commands, Events, shellCommand } from './commands';
import { useShellPage } from './ShellPageContext';
import { useShellEvent } from './useShellEvent';

export const DASHBOARD_TOKEN_TIMEOUT_MS = 2_500;
const TOKEN_HASH = /^[A-Za-z0-9_-]{16,256}$/;

/** A one-time token for opening the timesheet signed in, or null when there is none to be had. */
export async function fetchDashboardToken(
  client: BackendClient = backendClient,
  fetchImpl: typeof fetch = (...args) => fetch(...args),
): Promise<string | null> {
  let accessToken: string;
  try {
    const { data } = await client.auth.getSession();
    if (data.session === null) return null;
    accessToken = data.session.access_token;
  } catch {
    return null;
  }
  const abort = new AbortController();
  const timer = setTimeout(() => abort.abort(), DASHBOARD_TOKEN_TIMEOUT_MS);
  try {
    const res = await fetchImpl(`${SiteBaseUrl}/api/desktop/open`, {
      method: 'POST',
      headers: { Authorization: `Bearer ${accessToken}` },
      signal: abort.signal,
    });
    if (!res.ok) return null;
    const body = (await res.json()) as { token_hash?: unknown } | null;
    const hash = body?.token_hash;
    return typeof hash === 'string' && TOKEN_HASH.test(hash) ? hash : null;
  } catch {
    return null;
  } finally {
    clearTimeout(timer);
  }
}

/** Answers the shell's "open the timesheet" requests, with a token when signed in. */
export function useDashboardOpener(): void {
  const page = useShellPage();
  useShellEvent<unknown>(Events.openDashboard, (id) => {
    void (async () => {
      const tokenHash = await fetchDashboardToken();
      await shellCommand(page, Commands.openDashboardAs, { id, tokenHash });
    })();
  });
}
