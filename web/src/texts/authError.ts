import type { Language } from './language';

/** The backend's sign-in error in the user's language, where a translation is known. */
export function localizeAuthError(message: string, code: Language): string {
  if (code === 'en') return message;
  const m = message.toLowerCase();
  if (m.includes('invalid login credentials')) return 'Correo o contraseña incorrectos.';
  if (m.includes('email not confirmed'))
    return 'Confirma tu correo primero — revisa tu bandeja de entrada.';
  if (m.includes('network') || m.includes('fetch') || m.includes('load failed'))
    return 'Sin conexión — revisa tu internet e inténtalo de nuevo.';
  return message;
}
