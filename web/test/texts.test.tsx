import { act, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { localizeAuthError } from '../src/texts/authError';
import { TEXTS, TEXTS_BY_PLATFORM, type Texts } from '../src/texts/table';
import { installFakeShell, removeFakeShell } from './fakeShell';

const TOP_KEYS =
  'loadingApp crashTitle crashReload loginLede email password signIn signingIn loginFootnote loading offlineTitle offlineBody retry retrying noOrgTitle noOrgBody orgButtonTitle dashboard signOut switchLangAria syncPrefix syncSuffix failedSuffix discard discardConfirm signOutConfirm errServerRejected addNote noteAria stopTimer cancel headStartAria errStartFormats errStartTooLong editTitlePrefix editLabel editAria save saving errEditFormats errEditTooMuch idleTitle idleQuestion idleKeep idleDiscardContinue idleDiscardStop idleNotifTitle idleNotifBody today thisWeek synced syncing syncFailed offline since earlierAria earlierMore earlierTitle earlierLabel apply budgetOf budgetOver settings back setAccount setGeneral setShortcuts setReminders setAway setAbout language startAtLogin scOpen scToggle scRecord scNone scTaken scWeak scHint scHintFocusOnly remindToggle remindAfter remindBetween remindAnd weekdaysOnly awayAfter version quit signInBrowser signInBrowserHint waitingBrowser waitingBrowserHint openAgain usePassword useBrowser forgotPassword authLinkExpired authLinkUnexpected'.split(
    ' ',
  );
const PICKER_KEYS =
  'today recent allProjects searchPlaceholder searchAria noMatches noProjects noClient todayRowTitle editToday budgetUsed'.split(
    ' ',
  );

describe('text table', () => {
  it.each([
    ['mac', 'en'],
    ['mac', 'es'],
    ['linux', 'en'],
    ['linux', 'es'],
  ] as const)('%s %s holds the 109 keys in table order', (platform, code) => {
    const texts = TEXTS_BY_PLATFORM[platform][code];
    expect(Object.keys(texts)).toEqual([...TOP_KEYS, 'picker']);
    expect(Object.keys(texts.picker)).toEqual(PICKER_KEYS);
  });

  // The texts that name the Mac's keys or the Mac itself; jsdom, like the Linux web view, names no Mac.
  it.each([
    ['en', 'startAtLogin', 'Open when you log in to your Mac', 'Open when you log in'],
    ['es', 'startAtLogin', 'Abrir al iniciar sesión en el Mac', 'Abrir al iniciar sesión'],
    [
      'en',
      'scWeak',
      "That one can't be used. Hold two of ⌃ ⌥ ⌘ and press a letter, number or F-key.",
      "That one can't be used. Hold two of Ctrl, Alt and Super and press a letter, number or F-key.",
    ],
    [
      'es',
      'scWeak',
      'Ese no sirve. Mantén dos de ⌃ ⌥ ⌘ y pulsa una letra, un número o una tecla F.',
      'Ese no sirve. Mantén dos de Ctrl, Alt y Super y pulsa una letra, un número o una tecla F.',
    ],
    [
      'en',
      'scHint',
      'These work from any app. Hold two of ⌃ ⌥ ⌘ and press a key; Delete removes one.',
      'These work from any app. Hold two of Ctrl, Alt and Super and press a key; Delete removes one.',
    ],
    [
      'es',
      'scHint',
      'Funcionan desde cualquier app. Mantén dos de ⌃ ⌥ ⌘ y pulsa una tecla; Suprimir lo quita.',
      'Funcionan desde cualquier app. Mantén dos de Ctrl, Alt y Super y pulsa una tecla; Suprimir lo quita.',
    ],
    [
      'en',
      'scHintFocusOnly',
      'On this desktop these reach Zorvanto only while one of its windows or another X11 window has focus. Hold two of ⌃ ⌥ ⌘ and press a key; Delete removes one.',
      'On this desktop these reach Zorvanto only while one of its windows or another X11 window has focus. Hold two of Ctrl, Alt and Super and press a key; Delete removes one.',
    ],
    [
      'es',
      'scHintFocusOnly',
      'En este escritorio solo llegan a Zorvanto mientras una de sus ventanas u otra ventana X11 tiene el foco. Mantén dos de ⌃ ⌥ ⌘ y pulsa una tecla; Suprimir lo quita.',
      'En este escritorio solo llegan a Zorvanto mientras una de sus ventanas u otra ventana X11 tiene el foco. Mantén dos de Ctrl, Alt y Super y pulsa una tecla; Suprimir lo quita.',
    ],
  ] as const)('%s %s reads in the Mac and the Linux form', (code, key, mac, linux) => {
    expect(TEXTS_BY_PLATFORM.mac[code][key]).toBe(mac);
    expect(TEXTS_BY_PLATFORM.linux[code][key]).toBe(linux);
    expect(TEXTS[code][key]).toBe(linux);
  });

  it('names no Mac key or the Mac anywhere in the Linux table', () => {
    for (const code of ['en', 'es'] as const) {
      const texts = Object.values(TEXTS_BY_PLATFORM.linux[code]).filter((v): v is string => typeof v === 'string');
      for (const text of texts) expect(text).not.toMatch(/[⌃⌥⌘⇧]|\bMac\b/);
    }
  });

  it('uses the typographic characters, never their ASCII stand-ins', () => {
    const all = (t: Texts) =>
      [...Object.values(t), ...Object.values(t.picker)].filter((v): v is string => typeof v === 'string');
    for (const text of [...all(TEXTS.en), ...all(TEXTS.es)]) expect(text).not.toContain('...');
    expect(TEXTS.en.loading).toBe('Loading\u2026');
    expect(TEXTS.en.offlineTitle).toBe('Can\u2019t reach Zorvanto');
    expect(TEXTS.en.errStartTooLong).toContain('That much');
    expect(TEXTS.es.earlierTitle).toBe('\u00bfEmpezaste antes?');
    expect(TEXTS.en.switchLangAria).toBe('Cambiar a español');
    expect(TEXTS.es.switchLangAria).toBe('Switch to English');
    expect(TEXTS.en.noOrgBody).toMatch(/^Set one up at \S+, then reopen Zorvanto\.$/);
  });

  it.each([
    ['en', 'syncPrefix', [true], 'Syncing — '],
    ['en', 'syncPrefix', [false], 'Offline — '],
    ['es', 'syncPrefix', [false], 'Sin conexión — '],
    ['en', 'syncSuffix', [true, 1], ' change on the way to the server.'],
    ['en', 'syncSuffix', [false, 0], ' changes will sync when you’re back.'],
    ['es', 'syncSuffix', [true, 1], ' cambio en camino al servidor.'],
    ['es', 'syncSuffix', [true, 2], ' cambios en camino al servidor.'],
    ['es', 'syncSuffix', [false, 1], ' cambio se sincronizará cuando vuelva el internet.'],
    ['es', 'syncSuffix', [false, 0], ' cambios se sincronizarán cuando vuelva el internet.'],
    ['en', 'failedSuffix', [1], ' change couldn’t sync — the time is kept here, not lost. Latest: '],
    ['es', 'failedSuffix', [3], ' cambios no se pudieron sincronizar — el tiempo se queda guardado aquí, no se pierde. Último error: '],
    ['en', 'signOutConfirm', [1], '1 change never reached the server and will be lost if you sign out now. Sign out anyway?'],
    ['en', 'signOutConfirm', [0], '0 changes never reached the server and will be lost if you sign out now. Sign out anyway?'],
    ['es', 'signOutConfirm', [1], '1 cambio nunca llegó al servidor y se perderá si cierras sesión ahora. ¿Cerrar sesión de todas formas?'],
    ['es', 'signOutConfirm', [4], '4 cambios nunca llegaron al servidor y se perderán si cierras sesión ahora. ¿Cerrar sesión de todas formas?'],
    ['en', 'errEditTooMuch', ['0:20'], "Can't take that much off here — today's last entry holds 0:20. Finer edits live on the web timesheet."],
    ['en', 'idleTitle', ['2 hours'], 'You were away 2 hours'],
    ['es', 'since', ['9:05 a.m.'], 'inicio 9:05 a.m.'],
    ['en', 'earlierAria', [15], 'Started 15 minutes earlier'],
    ['es', 'earlierAria', [5], 'Empezó 5 minutos antes'],
    ['en', 'budgetOf', ['10:00', '10h'], '10:00 of 10h'],
    ['es', 'budgetOver', ['0:30', '10h'], '0:30 por encima de 10h'],
  ] as const)('%s %s%j', (code, key, args, text) => {
    const fn = TEXTS[code][key] as (...a: unknown[]) => string;
    expect(fn(...args)).toBe(text);
  });

  it('budgetUsed of the picker', () => {
    expect(TEXTS.en.picker.budgetUsed('1:00', '40h')).toBe('1:00 of 40h used');
    expect(TEXTS.es.picker.budgetUsed('1:00', '40h')).toBe('1:00 de 40h usadas');
  });
});

describe('localizeAuthError', () => {
  it.each([
    ['Invalid login credentials', 'Correo o contraseña incorrectos.'],
    ['Email not confirmed', 'Confirma tu correo primero — revisa tu bandeja de entrada.'],
    ['TypeError: Failed to fetch', 'Sin conexión — revisa tu internet e inténtalo de nuevo.'],
    ['Load failed', 'Sin conexión — revisa tu internet e inténtalo de nuevo.'],
    ['Network request failed', 'Sin conexión — revisa tu internet e inténtalo de nuevo.'],
    ['Too many requests', 'Too many requests'],
  ])('%j in Spanish', (message, text) => {
    expect(localizeAuthError(message, 'es')).toBe(text);
  });

  it('leaves English untouched', () => {
    expect(localizeAuthError('Invalid login credentials', 'en')).toBe('Invalid login credentials');
  });
});

describe('language store', () => {
  beforeEach(() => {
    vi.resetModules();
    localStorage.clear();
  });
  afterEach(removeFakeShell);

  const load = () => import('../src/texts/language');

  it.each([
    [null, 'en', 'en'],
    ['es', 'es', 'es-MX'],
    ['ES', 'en', 'en'],
    ['fr', 'en', 'en'],
  ])('stored %j gives %s and document language %s', async (stored, code, docLang) => {
    if (stored !== null) localStorage.setItem('zorvanto.lang', stored);
    const { currentLanguage, currentTexts } = await load();
    expect(currentLanguage()).toBe(code);
    expect(currentTexts().settings).toBe(TEXTS[code as 'en' | 'es'].settings);
    expect(document.documentElement.lang).toBe(docLang);
  });

  it('changes every step: storage, document, shell, screens; signed out, no backend call', async () => {
    const shell = installFakeShell({ set_language: () => null });
    const fetchSpy = vi.spyOn(globalThis, 'fetch');
    const { changeLanguage, useTexts } = await load();
    function Probe() {
      return <p>{useTexts().settings}</p>;
    }
    render(<Probe />);
    expect(screen.getByText('Settings')).toBeDefined();

    act(() => changeLanguage('es'));
    expect(screen.getByText('Ajustes')).toBeDefined();
    expect(localStorage.getItem('zorvanto.lang')).toBe('es');
    expect(document.documentElement.lang).toBe('es-MX');

    // The same language again repeats the steps.
    act(() => changeLanguage('es'));
    expect(shell.calls).toEqual([
      { cmd: 'set_language', args: { lang: 'es' } },
      { cmd: 'set_language', args: { lang: 'es' } },
    ]);
    // The session look-up is answered from storage; with none, nothing goes out.
    const { backendClient } = await import('../src/data/backend');
    await backendClient.auth.getSession();
    await new Promise((r) => setTimeout(r, 0));
    expect(fetchSpy).not.toHaveBeenCalled();
  });

  it('outside the shell sends nothing and still switches', async () => {
    const { changeLanguage, currentLanguage, sendLanguageToShell } = await load();
    changeLanguage('es');
    sendLanguageToShell();
    expect(currentLanguage()).toBe('es');
  });
});
