import type { Session } from '@supabase/auth-js';
import { useEffect, useState } from 'react';
import { backendClient, type BackendClient } from './backend';
import { claimQueueOwner } from './writeQueue';

export interface SessionState {
  session: Session | null;
  loading: boolean;
}

export function useSession(client: BackendClient = backendClient): SessionState {
  const [state, setState] = useState<SessionState>({ session: null, loading: true });

  useEffect(() => {
    let live = true;
    const take = (session: Session | null) => {
      // The stored writes follow the user before anything of theirs is shown.
      if (session?.user) claimQueueOwner(session.user.id);
      if (live) setState({ session, loading: false });
    };
    client.auth
      .getSession()
      .then(({ data }) => take(data.session))
      .catch(() => take(null));
    const { data } = client.auth.onAuthStateChange((_event, session) => take(session));
    return () => {
      live = false;
      data.subscription.unsubscribe();
    };
  }, [client]);

  return state;
}
