// A page built like the real one whose only component fails while rendering.
import { createRoot } from 'react-dom/client';
import '../../src/styles.css';
import { ErrorBoundary } from '../../src/ui/ErrorBoundary';
import { PopoverFrame } from '../../src/ui/PopoverFrame';

function Broken(): never {
  throw new Error('the picker could not render');
}

createRoot(document.getElementById('root')!).render(
  <ErrorBoundary>
    <PopoverFrame>
      <Broken />
    </PopoverFrame>
  </ErrorBoundary>,
);
