import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import {
  base64Url,
  beginBrowserSignIn,
  challengeFor,
  PENDING_KEY,
  readPendingSignIn,
} from '../src/signin/pendingSignIn';
import { checkSignInUrl } from '../src/signin/signInUrl';
import { LoginScreen } from '../src/signin/LoginScreen';
import { installFakeShell, removeFakeShell } from './fakeShell';

const STATE = 'a'.repeat(48);
const CODE = 'c'.repeat(40);
const link = (over: { scheme?: string; host?: string; code?: string; state?: string } = {}) =>
  `${over.scheme ?? 'zorvanto'}://${over.host ?? 'auth'}?code=${over.code ?? CODE}&state=${over.state ?? STATE}`;

describe('checkSignInUrl', () => {
  it.each([
    ['not a url', STATE, 'malformed'],
    [link({ scheme: 'https' }), STATE, 'not-a-sign-in'],
    [link({ host: 'other' }), STATE, 'not-a-sign-in'],
    [link({ code: 'c'.repeat(39) }), STATE, 'malformed'],
    [link({ code: `${'c'.repeat(40)}.` }), STATE, 'malformed'],
    [link({ state: 'A'.repeat(48) }), 'A'.repeat(48), 'malformed'],
    [link(), null, 'unexpected'],
    [link({ state: 'b'.repeat(48) }), STATE, 'unexpected'],
  ])('%s against %s is %s', (text, expected, reason) => {
    expect(checkSignInUrl(text, expected)).toEqual({ ok: false, reason });
  });

  it('accepts the host, or "auth" as the path of a host-less link', () => {
    expect(checkSignInUrl(link(), STATE)).toEqual({ ok: true, code: CODE });
    expect(checkSignInUrl(`zorvanto:auth?code=${CODE}&state=${STATE}`, STATE)).toEqual({ ok: true, code: CODE });
    expect(checkSignInUrl(`zorvanto:///auth?code=${CODE}&state=${STATE}`, STATE)).toEqual({ ok: true, code: CODE });
  });
});

describe('the pending browser sign-in', () => {
  beforeEach(() => window.localStorage.clear());

  it('stores a fresh pair whose challenge is the SHA-256 of the verifier', async () => {
    const { state, challenge } = await beginBrowserSignIn(1_000);
    expect(state).toMatch(/^[0-9a-f]{48}$/);
    const pending = readPendingSignIn(1_000)!;
    expect(pending.state).toBe(state);
    expect(pending.verifier).toMatch(/^[A-Za-z0-9_-]{43}$/);
    expect(challenge).toBe(await challengeFor(pending.verifier));
    expect(challenge).toHaveLength(43);
  });

  it('counts as absent when older than ten minutes, from the future or of the wrong shape', () => {
    window.localStorage.setItem(PENDING_KEY, JSON.stringify({ state: STATE, verifier: 'v', at: 1_000 }));
    expect(readPendingSignIn(601_000)).not.toBeNull();
    expect(readPendingSignIn(601_001)).toBeNull();
    expect(readPendingSignIn(999)).toBeNull();
    // Reading never deletes.
    expect(window.localStorage.getItem(PENDING_KEY)).not.toBeNull();
    window.localStorage.setItem(PENDING_KEY, JSON.stringify({ state: STATE, verifier: 1, at: 1_000 }));
    expect(readPendingSignIn(1_000)).toBeNull();
  });

  it('writes base64url without padding', () => {
    expect(base64Url(new Uint8Array([251, 255, 191]))).toBe('-_-_');
    expect(base64Url(new Uint8Array([1]))).toBe('AQ');
  });
});

describe('LoginScreen links', () => {
  afterEach(() => {
    removeFakeShell();
    window.localStorage.clear();
  });

  function shellWith(kept: string | null = null) {
    let keptLink = kept;
    return installFakeShell({
      open_browser_sign_in: () => null,
      reveal_popover: () => null,
      take_pending_auth_url: () => {
        const value = keptLink;
        keptLink = null;
        return value;
      },
    });
  }

  async function startWaiting() {
    const shell = shellWith();
    render(<LoginScreen />);
    fireEvent.click(screen.getByTestId('sign-in-browser'));
    await screen.findByText('Waiting for your browser…');
    await waitFor(() => expect(shell.listenerCount('auth-callback')).toBe(1));
    const call = shell.calls.find((c) => c.cmd === 'open_browser_sign_in')!;
    const pending = readPendingSignIn()!;
    expect(call.args).toEqual({ state: pending.state, challenge: await challengeFor(pending.verifier) });
    return { shell, state: pending.state };
  }

  it('a link of another kind changes nothing', async () => {
    const { shell } = await startWaiting();
    act(() => shell.emit('auth-callback', link({ host: 'elsewhere' })));
    act(() => shell.emit('auth-callback', 'https://example.test/auth'));
    expect(screen.getByText('Waiting for your browser…')).toBeTruthy();
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('a link with another state ends waiting as unexpected', async () => {
    const { shell } = await startWaiting();
    act(() => shell.emit('auth-callback', link({ state: 'b'.repeat(48) })));
    expect(await screen.findByRole('alert')).toHaveProperty(
      'textContent',
      'That sign-in did not start in this window. Try again from here.',
    );
    expect(screen.getByTestId('sign-in-browser')).toBeTruthy();
  });

  it('a short code with the right state shows expired and keeps the record', async () => {
    const { shell, state } = await startWaiting();
    act(() => shell.emit('auth-callback', link({ state, code: 'c'.repeat(39) })));
    expect((await screen.findByRole('alert')).textContent).toBe(
      'That sign-in link expired or was already used. Try again.',
    );
    expect(readPendingSignIn()).not.toBeNull();
  });

  it('a stale pending record makes the returning link unexpected', async () => {
    window.localStorage.setItem(PENDING_KEY, JSON.stringify({ state: STATE, verifier: 'v', at: Date.now() - 660_000 }));
    const shell = shellWith(link());
    render(<LoginScreen />);
    // Not waiting: the record is too old to count.
    expect(screen.getByTestId('sign-in-browser')).toBeTruthy();
    expect((await screen.findByRole('alert')).textContent).toContain('did not start in this window');
    // The kept link came through take_pending_auth_url and revealed the popover first.
    expect(shell.calls.map((c) => c.cmd)).toContain('reveal_popover');
  });

  it('the language toggle reads ES in English and EN in Spanish', () => {
    render(<LoginScreen />);
    const toggle = screen.getByRole('button', { name: 'Cambiar a español' });
    expect(toggle.textContent).toBe('ES');
    fireEvent.click(toggle);
    expect(screen.getByText('Iniciar sesión con el navegador')).toBeTruthy();
    fireEvent.click(screen.getByText('EN'));
    expect(screen.getByText('Sign in with browser')).toBeTruthy();
  });

  it('switching to the password form and back keeps waiting', async () => {
    await startWaiting();
    fireEvent.click(screen.getByText('Use email and password'));
    expect(document.activeElement?.id).toBe('login-email');
    fireEvent.click(screen.getByText('Use the browser'));
    expect(screen.getByText('Waiting for your browser…')).toBeTruthy();
  });
});
