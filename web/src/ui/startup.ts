import { platformOf } from '../platform';

// What runs before the first render: the theme follows the system appearance
// live, and a desktop whose tray is not at the top gets no notch.
const DARK_QUERY = '(prefers-color-scheme: dark)';

export function applyTheme(root: HTMLElement = document.documentElement): () => void {
  if (typeof window.matchMedia !== 'function') return () => {};
  const query = window.matchMedia(DARK_QUERY);
  const apply = () => root.classList.toggle('dark', query.matches);
  apply();
  query.addEventListener('change', apply);
  return () => query.removeEventListener('change', apply);
}

export function applyPlatformClass(root: HTMLElement = document.documentElement, userAgent = navigator.userAgent): void {
  if (platformOf(userAgent) !== 'mac') root.classList.add('platform-bottom-tray');
}
