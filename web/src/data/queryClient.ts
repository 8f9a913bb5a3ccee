import { QueryClient } from '@tanstack/react-query';

export const QUERY_STALE_MS = 15_000;

/** The one query cache of the root; everything but staleness and retries is the library's. */
export function createQueryClient(): QueryClient {
  return new QueryClient({
    defaultOptions: { queries: { staleTime: QUERY_STALE_MS, retry: 1 } },
  });
}
