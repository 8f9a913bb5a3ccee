import { inShell } from '../shell/inShell';
import { shellPage } from '../shell/page';

/** Hides the popover window; outside the shell there is nothing to hide. */
export function hidePopover(): void {
  if (!inShell) return;
  shellPage
    .window()
    .then((api) => api.getCurrentWindow().hide())
    .catch(() => {});
}
