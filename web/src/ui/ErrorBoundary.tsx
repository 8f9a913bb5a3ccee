import { Component, type ErrorInfo, type ReactNode } from 'react';
import { currentTexts } from '../texts/language';
import { Button } from './Button';

interface State {
  error: unknown;
  failed: boolean;
}

/** Outermost component: a failed render anywhere below shows the crash screen, frame included. */
export class ErrorBoundary extends Component<{ children: ReactNode; onReload?: () => void }, State> {
  override state: State = { error: null, failed: false };

  static getDerivedStateFromError(error: unknown): State {
    return { error, failed: true };
  }

  override componentDidCatch(_error: unknown, _info: ErrorInfo): void {
    // The screen shows the failure; nothing else is there to report it to.
  }

  override render() {
    if (!this.state.failed) return this.props.children;
    const t = currentTexts();
    const reload = this.props.onReload ?? (() => window.location.reload());
    return <CrashScreen text={String(this.state.error)} title={t.crashTitle} reloadLabel={t.crashReload} onReload={reload} />;
  }
}

function CrashScreen(props: { text: string; title: string; reloadLabel: string; onReload: () => void }) {
  return (
    <div role="alert" className="flex h-full flex-col items-center justify-center gap-2 px-6 text-center">
      <div aria-hidden="true" className="mb-1 h-[3px] w-7 rounded-full bg-clay-600/70 dark:bg-clay-400/70" />
      <h1 className="font-display text-[17px] font-semibold text-ink-900 dark:text-bone-50">{props.title}</h1>
      <pre className="max-h-32 w-full overflow-auto rounded-control bg-ink-900/5 px-3 py-2 text-left font-mono text-[11px] leading-relaxed break-words whitespace-pre-wrap text-umber-600 select-text dark:bg-white/8 dark:text-bone-50/60">
        {props.text}
      </pre>
      <Button className="mt-2" onClick={props.onReload}>
        {props.reloadLabel}
      </Button>
    </div>
  );
}
