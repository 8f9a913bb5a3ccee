import { useTexts } from '../texts/language';
import { LogoIcon } from './icons';

export function BusyPlaceholder() {
  const t = useTexts();
  return (
    <div role="status" aria-busy="true" className="flex min-h-60 items-center justify-center">
      <LogoIcon className="size-6 text-ink-900/60 animate-pulse motion-reduce:animate-none dark:text-bone-50/60" />
      <span className="sr-only">{t.loadingApp}</span>
    </div>
  );
}
