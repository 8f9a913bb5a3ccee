import type { MouseEvent, ReactNode } from 'react';
import { hidePopover } from './hidePopover';

/** The panel with its notch inside the transparent window; a press on the margin hides it. */
export function PopoverFrame({ children }: { children: ReactNode }) {
  const onMouseDown = (e: MouseEvent<HTMLDivElement>) => {
    if (e.target === e.currentTarget) hidePopover();
  };
  return (
    <div className="popshell" onMouseDown={onMouseDown} data-testid="popshell">
      <div className="poparrow" />
      <div className="poppanel">{children}</div>
    </div>
  );
}
