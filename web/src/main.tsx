import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { App } from './App';
import { ShellPageContext } from './shell/ShellPageContext';
import { shellPage } from './shell/page';
import { pushPrefs } from './prefs/prefs';
import { sendLanguageToShell } from './texts/language';
import { applyPlatformClass, applyTheme } from './ui/startup';
import './styles.css';

// The shell's texts, shortcuts and reminders follow the stored choices from the first
// moment, without waiting for React's first render.
sendLanguageToShell();
void pushPrefs();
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
