import { hasShellInternals } from './internals';

/** Whether the page runs inside the shell; decided once, when the page loads. */
export const inShell: boolean = hasShellInternals();
