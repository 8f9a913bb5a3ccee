import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { shellPage } from './shell/page';
import { ShellPageContext } from './shell/ShellPageContext';
import { LoadingView } from './ui/LoadingView';
import './styles.css';

const root = document.getElementById('root');
if (root !== null) {
  createRoot(root).render(
    <StrictMode>
      <ShellPageContext value={shellPage}>
        <LoadingView />
      </ShellPageContext>
    </StrictMode>,
  );
}
