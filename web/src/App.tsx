import { QueryClientProvider } from '@tanstack/react-query';
import { useState } from 'react';
import { createQueryClient } from './data/queryClient';
import { useSession } from './data/useSession';
import { MainScreen } from './main/MainScreen';
import { useDashboardOpener } from './shell/useDashboardOpener';
import { LoginScreen } from './signin/LoginScreen';
import { ErrorBoundary } from './ui/ErrorBoundary';
import { PopoverFrame } from './ui/PopoverFrame';
import { BusyPlaceholder } from './ui/BusyPlaceholder';

function Screens() {
  const { session, loading } = useSession();
  useDashboardOpener();
  if (loading) return <BusyPlaceholder />;
  // Keyed by user, so another account never sees the previous one's screen state.
  if (session !== null) return <MainScreen key={session.user.id} session={session} />;
  return <LoginScreen />;
}

export function App() {
  const [queryClient] = useState(createQueryClient);
  return (
    <ErrorBoundary>
      <QueryClientProvider client={queryClient}>
        <PopoverFrame>
          <Screens />
        </PopoverFrame>
      </QueryClientProvider>
    </ErrorBoundary>
  );
}
