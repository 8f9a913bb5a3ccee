// Every command and event the page exchanges with the shell, and the one way
// the screens send a command: only inside the shell, failures never shown.
import type { ShellPage } from './page';

export const Commands = {
  setTrayTimer: 'set_tray_timer',
  revealPopover: 'reveal_popover',
  openDashboard: 'open_dashboard',
  openDashboardAs: 'open_dashboard_as',
  setPrefs: 'set_prefs',
  setLanguage: 'set_language',
  getAutostart: 'get_autostart',
  setAutostart: 'set_autostart',
  quitApp: 'quit_app',
  openBrowserSignIn: 'open_browser_sign_in',
  openForgotPassword: 'open_forgot_password',
  takePendingAuthUrl: 'take_pending_auth_url',
} as const;

export const Events = {
  idleReturn: 'idle-return',
  trayTimerToggle: 'tray-timer-toggle',
  dayChanged: 'day-changed',
  openDashboard: 'open-dashboard',
  authCallback: 'auth-callback',
} as const;

/** Sends a command when the page runs in the shell; answers null outside it or on failure. */
export async function shellCommand<T = unknown>(
  page: ShellPage,
  cmd: string,
  args?: Record<string, unknown>,
): Promise<T | null> {
  if (!page.available()) return null;
  try {
    return await page.invoke<T>(cmd, args);
  } catch {
    return null;
  }
}

/** Like `shellCommand`, but tells the caller whether the shell answered at all. */
export async function shellCommandResult<T = unknown>(
  page: ShellPage,
  cmd: string,
  args?: Record<string, unknown>,
): Promise<{ ok: true; value: T } | { ok: false }> {
  if (!page.available()) return { ok: false };
  try {
    return { ok: true, value: await page.invoke<T>(cmd, args) };
  } catch {
    return { ok: false };
  }
}
