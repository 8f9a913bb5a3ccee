// Points the page's own backend client at the local backend the global setup
// started. Call it from vi.hoisted, before any page module is imported.
import { inject } from 'vitest';

export function useLiveBackend(): boolean {
  const backend = inject('backend');
  if (backend === null) return false;
  process.env['VITE_BACKEND_URL'] = backend.url;
  process.env['VITE_SITE_BASE_URL'] = backend.url;
  process.env['VITE_BACKEND_PUBLIC_KEY'] = backend.anonKey;
  return true;
}
