import { useEffect, useState } from 'react';
import { useShellPage } from './ShellPageContext';

/** The application's version, or null until the shell answers (and always outside it). */
export function useAppVersion(): string | null {
  const page = useShellPage();
  const [version, setVersion] = useState<string | null>(null);
  useEffect(() => {
    if (!page.available()) return;
    let live = true;
    page
      .version()
      .then((v) => {
        if (live && typeof v === 'string') setVersion(v);
      })
      .catch(() => {});
    return () => {
      live = false;
    };
  }, [page]);
  return version;
}
