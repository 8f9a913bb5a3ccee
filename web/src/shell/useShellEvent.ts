import { useEffect, useRef } from 'react';
import { useShellPage } from './ShellPageContext';

/**
 * Subscribes to a shell event for the life of the calling component. A
 * subscription that completes after unmount is undone at once, and `onReady`
 * runs only while the component is still mounted.
 */
export function useShellEvent<T>(
  event: string,
  handler: (payload: T) => void,
  onReady?: () => void,
): void {
  const page = useShellPage();
  const latest = useRef(handler);
  latest.current = handler;
  const ready = useRef(onReady);
  ready.current = onReady;

  useEffect(() => {
    if (!page.available()) return;
    let live = true;
    let unlisten: (() => Promise<void>) | null = null;
    page
      .events()
      .then((api) =>
        api.listen<T>(event, (e) => {
          if (live) latest.current(e.payload);
        }),
      )
      .then((un) => {
        if (!live) {
          void un().catch(() => {});
          return;
        }
        unlisten = un;
        ready.current?.();
      })
      .catch(() => {});
    return () => {
      live = false;
      if (unlisten !== null) void unlisten().catch(() => {});
    };
  }, [page, event]);
}
