import { useEffect, useRef } from 'react';
import type { RealtimeChannel } from '@supabase/realtime-js';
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
    let ended = false;
    let channel: RealtimeChannel | null = null;
    void client.realtime().then((realtime) => {
      if (ended) return;
      channel = realtime
        .channel(`timer-desktop-${userId}`)
        .on(
          'postgres_changes',
          { event: '*', schema: 'public', table: 'time_entries', filter: `user_id=eq.${userId}` },
          () => latest.current(),
        )
        .subscribe();
    });
    return () => {
      ended = true;
      if (channel !== null) void client.realtime().then((realtime) => realtime.removeChannel(channel!));
    };
  }, [client, userId]);
}
