// Deployment settings, fixed at build time. The defaults point at the local
// stand-in backend; the CMake build passes its ZORVANTO_BACKEND_URL and
// ZORVANTO_SITE_BASE_URL in as the VITE_ variables.
const env = import.meta.env;

function setting(value: string | undefined, fallback: string): string {
  return typeof value === 'string' && value !== '' ? value : fallback;
}

export const BackendUrl = setting(env.VITE_BACKEND_URL, 'http://127.0.0.1:54321');

// The local stand-in's public client key (its default signing secret, role anon).
// Public by design: it only identifies the project, row access rules do the rest.
export const BackendPublicKey = setting(
  env.VITE_BACKEND_PUBLIC_KEY,
  'eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9.eyJpc3MiOiJ6b3J2YW50by1sb2NhbCIsInJlZiI6InpvcnZhbnRvLWxvY2FsIiwicm9sZSI6ImFub24iLCJpYXQiOjE3NjUwMDAwMDAsImV4cCI6MjA4MDAwMDAwMH0.bD2VvGdFvSxYjKqT8M-rDNehNA2gdbOQ3rYKLg5Hli4',
);

export const SiteBaseUrl = setting(env.VITE_SITE_BASE_URL, 'http://127.0.0.1:54321');

/** The site's name as users know it, shown in a few texts. */
export const SiteName = setting(env.VITE_SITE_NAME, 'zorvanto.app');
