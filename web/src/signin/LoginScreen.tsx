import { useRef, useState, type FormEvent } from 'react';
import { backendClient } from '../data/backend';
import { Commands, Events, shellCommand } from '../shell/commands';
import { useShellPage } from '../shell/ShellPageContext';
import { useShellEvent } from '../shell/useShellEvent';
import { localizeAuthError } from '../texts/authError';
import { changeLanguage, useLanguage, useTexts } from '../texts/language';
import { Button } from '../ui/Button';
import { FieldLabel } from '../ui/FieldLabel';
import { FOCUS_RING, joinClasses } from '../ui/joinClasses';
import { LogoIcon } from '../ui/icons';
import { TextInput } from '../ui/TextInput';
import { beginBrowserSignIn, clearPendingSignIn, readPendingSignIn } from './pendingSignIn';
import { redeemSignInCode } from './redeem';
import { checkSignInUrl } from './signInUrl';

type LinkError = 'expired' | 'unexpected' | null;

const linkButton = joinClasses(
  'rounded-control px-1 py-0.5 text-xs font-medium text-umber-600 underline-offset-2 hover:text-ink-900 hover:underline dark:text-bone-50/60 dark:hover:text-bone-50',
  FOCUS_RING,
);

const alertBox =
  'rounded-control border border-clay-600/25 bg-clay-600/5 px-3 py-2 text-xs text-clay-600 dark:border-clay-400/30 dark:bg-clay-400/10 dark:text-clay-400';

export function LoginScreen() {
  const t = useTexts();
  const lang = useLanguage();
  const page = useShellPage();
  const [mode, setMode] = useState<'browser' | 'password'>('browser');
  const [waiting, setWaiting] = useState(() => readPendingSignIn() !== null);
  const [linkError, setLinkError] = useState<LinkError>(null);
  const [email, setEmail] = useState('');
  const [password, setPassword] = useState('');
  const [passwordError, setPasswordError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const lastLink = useRef<string | null>(null);

  async function startBrowserSignIn() {
    setLinkError(null);
    const { state, challenge } = await beginBrowserSignIn();
    setWaiting(true);
    void shellCommand(page, Commands.openBrowserSignIn, { state, challenge });
  }

  async function handleLink(link: unknown) {
    if (typeof link !== 'string' || link === lastLink.current) return;
    lastLink.current = link;
    // The shell's kept copy is spent now; it must not come back later.
    void shellCommand(page, Commands.takePendingAuthUrl);
    const pending = readPendingSignIn();
    const check = checkSignInUrl(link, pending?.state ?? null);
    if (!check.ok) {
      if (check.reason === 'not-a-sign-in') return;
      setWaiting(false);
      setLinkError(check.reason === 'unexpected' ? 'unexpected' : 'expired');
      return;
    }
    clearPendingSignIn();
    const tokenHash = pending === null ? null : await redeemSignInCode(check.code, pending.verifier);
    let failed = tokenHash === null;
    if (tokenHash !== null) {
      try {
        const { error } = await backendClient.auth.verifyOtp({ token_hash: tokenHash, type: 'magiclink' });
        failed = error !== null;
      } catch {
        failed = true;
      }
    }
    if (failed) {
      setWaiting(false);
      setLinkError('expired');
    }
  }

  useShellEvent<unknown>(
    Events.authCallback,
    (link) => void handleLink(link),
    () => {
      void shellCommand<unknown>(page, Commands.takePendingAuthUrl).then(async (link) => {
        if (typeof link !== 'string') return;
        await shellCommand(page, Commands.revealPopover);
        await handleLink(link);
      });
    },
  );

  async function signInWithPassword(e: FormEvent) {
    e.preventDefault();
    setBusy(true);
    setPasswordError(null);
    let message: string | null = null;
    try {
      const { error } = await backendClient.auth.signInWithPassword({ email, password });
      if (error !== null) message = error.message;
    } catch (err) {
      message = err instanceof Error ? err.message : String(err);
    }
    setBusy(false);
    if (message !== null) setPasswordError(message);
  }

  return (
    <div className="flex min-h-[460px] flex-col justify-center px-7 py-8">
      <div className="flex items-center justify-between gap-3">
        <div className="flex items-center gap-2.5">
          <LogoIcon className="size-6 text-ink-900 dark:text-bone-50" />
          <h1 className="font-display text-[25px] font-semibold tracking-[-0.01em] text-ink-900 dark:text-bone-50">
            Zorvanto
          </h1>
        </div>
        <button
          type="button"
          aria-label={t.switchLangAria}
          onClick={() => changeLanguage(lang === 'es' ? 'en' : 'es')}
          className={joinClasses(
            'rounded-control px-1.5 py-0.5 text-[10.5px] font-semibold tracking-[0.06em] text-umber-500 uppercase hover:text-ink-900 dark:text-bone-50/50 dark:hover:text-bone-50',
            FOCUS_RING,
          )}
        >
          {lang === 'es' ? 'EN' : 'ES'}
        </button>
      </div>
      <p className="mt-1.5 text-[13px] text-umber-600 dark:text-bone-50/60">{t.loginLede}</p>

      {mode === 'browser' ? (
        <div className="mt-6">
          {waiting ? (
            <div role="status" className="rounded-control border border-ink-900/10 px-3.5 py-3 dark:border-white/12">
              <div className="flex items-center gap-2 text-[13px] font-medium text-ink-900 dark:text-bone-50">
                <LogoIcon className="size-3.5 animate-pulse motion-reduce:animate-none" />
                {t.waitingBrowser}
              </div>
              <p className="mt-1 text-xs leading-relaxed text-umber-600 dark:text-bone-50/55">
                {t.waitingBrowserHint}
              </p>
              <Button variant="secondary" size="sm" className="mt-3" onClick={() => void startBrowserSignIn()}>
                {t.openAgain}
              </Button>
            </div>
          ) : (
            <>
              <Button data-testid="sign-in-browser" className="w-full" onClick={() => void startBrowserSignIn()}>
                {t.signInBrowser}
              </Button>
              <p className="mt-2.5 text-xs leading-relaxed text-umber-500 dark:text-bone-50/45">
                {t.signInBrowserHint}
              </p>
            </>
          )}
          {linkError !== null && (
            <div role="alert" className={joinClasses(alertBox, 'mt-3')}>
              {linkError === 'unexpected' ? t.authLinkUnexpected : t.authLinkExpired}
            </div>
          )}
          <div className="mt-5">
            <button
              type="button"
              className={linkButton}
              onClick={() => {
                setLinkError(null);
                setMode('password');
              }}
            >
              {t.usePassword}
            </button>
          </div>
        </div>
      ) : (
        <form className="mt-6 flex flex-col gap-3" onSubmit={(e) => void signInWithPassword(e)}>
          <div className="flex flex-col gap-1">
            <FieldLabel htmlFor="login-email">{t.email}</FieldLabel>
            <TextInput
              id="login-email"
              type="email"
              required
              autoFocus
              autoComplete="email"
              value={email}
              onChange={(e) => setEmail(e.target.value)}
            />
          </div>
          <div className="flex flex-col gap-1">
            <FieldLabel htmlFor="login-password">{t.password}</FieldLabel>
            <TextInput
              id="login-password"
              type="password"
              required
              autoComplete="current-password"
              value={password}
              onChange={(e) => setPassword(e.target.value)}
            />
          </div>
          {passwordError !== null && (
            <div role="alert" className={alertBox}>
              {localizeAuthError(passwordError, lang)}
            </div>
          )}
          <Button type="submit" className="w-full" disabled={busy}>
            {busy ? t.signingIn : t.signIn}
          </Button>
          <div className="mt-1 flex items-center justify-between">
            <button
              type="button"
              className={linkButton}
              onClick={() => {
                setPasswordError(null);
                setMode('browser');
              }}
            >
              {t.useBrowser}
            </button>
            <button
              type="button"
              className={linkButton}
              onClick={() => void page.invoke(Commands.openForgotPassword).catch(() => {})}
            >
              {t.forgotPassword}
            </button>
          </div>
        </form>
      )}
      <p className="mt-5 text-[11.5px] leading-relaxed text-umber-500 dark:text-bone-50/45">{t.loginFootnote}</p>
    </div>
  );
}
