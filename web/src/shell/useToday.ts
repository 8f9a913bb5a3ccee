import { useEffect, useState } from 'react';
import { localDay } from '../texts/formats';
import { Events } from './commands';
import { useShellEvent } from './useShellEvent';

/** Milliseconds from `instant` to one second past the next local midnight. */
export function msUntilNextDay(instant: Date | number): number {
  const now = new Date(instant);
  const next = new Date(now.getFullYear(), now.getMonth(), now.getDate() + 1, 0, 0, 1, 0);
  return next.getTime() - now.getTime();
}

/** Today's local day text, renewed at midnight, on focus, on return to view and when the shell says so. */
export function useToday(): string {
  const [today, setToday] = useState(() => localDay());
  const [arm, setArm] = useState(0);

  useEffect(() => {
    const timer = window.setTimeout(() => {
      setToday(localDay());
      setArm((n) => n + 1);
    }, msUntilNextDay(Date.now()));
    return () => window.clearTimeout(timer);
  }, [arm]);

  useEffect(() => {
    const recompute = () => setToday(localDay());
    const onVisible = () => {
      if (document.visibilityState === 'visible') recompute();
    };
    window.addEventListener('focus', recompute);
    document.addEventListener('visibilitychange', onVisible);
    return () => {
      window.removeEventListener('focus', recompute);
      document.removeEventListener('visibilitychange', onVisible);
    };
  }, []);

  useShellEvent(Events.dayChanged, () => {
    setToday(localDay());
    setArm((n) => n + 1);
  });

  return today;
}
