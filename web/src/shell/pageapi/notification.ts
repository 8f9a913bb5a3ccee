// Notification interface for pages, loaded on first use.
import { invoke } from '../internals';

export type PermissionState = 'granted' | 'denied' | 'default';

export interface NotificationOptions {
  title: string;
  body: string;
}

export async function isPermissionGranted(): Promise<boolean> {
  return (await invoke<unknown>('plugin:notification|is_permission_granted')) === true;
}

export async function requestPermission(): Promise<PermissionState> {
  const answer = await invoke<unknown>('plugin:notification|request_permission');
  // Anything unexpected counts as not yet decided, never as granted.
  return answer === 'granted' || answer === 'denied' ? answer : 'default';
}

export async function sendNotification({ title, body }: NotificationOptions): Promise<void> {
  await invoke<unknown>('plugin:notification|notify', { options: { title, body } });
}
