import { useEffect, useRef } from 'react';
import { backendClient, type BackendClient } from './backend';

/** Calls `onChange` on every change to the user's time entries, from any device. */
export function useEntryChanges(
  userId: string | null,
  onChange: () => void,
  client: BackendClient = backendClient,
): void {
  const latest = useRef(onChange);
  latest.current = onChange;

  useEffect(() => {
    if (userId === null) return;
    const channel = client
      .channel(`timer-desktop-${userId}`)
      .on(
        'postgres_changes',
        { event: '*', schema: 'public', table: 'time_entries', filter: `user_id=eq.${userId}` },
        () => latest.current(),
      )
      .subscribe();
    return () => {
      void client.removeChannel(channel);
    };
  }, [client, userId]);
}
