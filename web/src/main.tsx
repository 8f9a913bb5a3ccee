import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { App } from './App';
import { ShellPageContext } from './shell/ShellPageContext';
import { shellPage } from './shell/page';
import './texts/language';
import './prefs/prefs';
import { applyPlatformClass, applyTheme } from './ui/startup';
import './styles.css';

applyTheme();
applyPlatformClass();

const root = document.getElementById('root');
if (root !== null) {
  createRoot(root).render(
    <StrictMode>
      <ShellPageContext value={shellPage}>
        <App />
      </ShellPageContext>
    </StrictMode>,
  );
}
