// The Main screen's fixed parts: header, banners, running card and footer.
import type { RefObject } from 'react';
import type { FailedOp } from '../data/queue';
import type { RunningEntry } from '../data/types';
import { stopKeyHint } from '../platform';
import { targetLabel } from '../shell/targetLabel';
import { formatClockTime, formatHM, formatHMS } from '../texts/formats';
import { useLanguage, useTexts } from '../texts/language';
import { BudgetBar } from '../ui/BudgetBar';
import { Button } from '../ui/Button';
import { LiveDot, Mono, PillButton } from '../ui/bits';
import { ClockIcon, LogoIcon, SettingsIcon } from '../ui/icons';
import { FOCUS_RING, joinClasses } from '../ui/joinClasses';
import { TextInput } from '../ui/TextInput';
import { clockNow, useClock } from './clock';
import type { FiguresAt } from './derive';

/** The running target's figure (today's seconds on it plus the timer), H:MM:SS, ticking. */
export function RunningFigure({ figuresAt, className }: { figuresAt: FiguresAt; className: string }) {
  const text = useClock((now) => {
    const d = figuresAt(now);
    return formatHMS(d.baseSeconds + d.elapsed);
  }, true);
  return <Mono className={className}>{text}</Mono>;
}

/** The running project's budget, counting the timer in as it runs. */
function RunningBudget({ figuresAt, projectId }: { figuresAt: FiguresAt; projectId: string }) {
  const used = useClock((now) => figuresAt(now).budgetFor(projectId)?.usedSeconds ?? -1, true);
  const usage = figuresAt(clockNow()).budgetFor(projectId);
  return usage === null ? null : <BudgetBar usage={{ ...usage, usedSeconds: used }} />;
}

export function Header(props: { figuresAt: FiguresAt; ticking: boolean; orgName: string; onSettings: () => void }) {
  const t = useTexts();
  const todayTotal = useClock((now) => formatHM(props.figuresAt(now).todayTotal), props.ticking);
  const weekTotal = useClock((now) => formatHM(props.figuresAt(now).weekTotal), props.ticking);
  return (
    <header className="flex shrink-0 items-center gap-3 border-b border-ink-900/8 py-2 pr-2.5 pl-4 dark:border-white/8">
      <LogoIcon className="size-3.5 shrink-0 text-ink-900 dark:text-bone-50" />
      <p className="flex-1 truncate text-xs whitespace-nowrap text-umber-600 dark:text-bone-50/55">
        <Mono className="font-semibold text-ink-900 dark:text-bone-50">{todayTotal}</Mono> {t.today}
        <span className="mx-1.5 text-umber-400 dark:text-bone-50/30">·</span>
        <Mono className="font-semibold text-ink-900 dark:text-bone-50">{weekTotal}</Mono> {t.thisWeek}
      </p>
      <span title={props.orgName} className="max-w-[40%] truncate text-[11.5px] text-umber-500 dark:text-bone-50/45">
        {props.orgName}
      </span>
      <button
        type="button"
        aria-label={t.settings}
        title={t.settings}
        onClick={props.onSettings}
        className={joinClasses(
          'grid size-7 shrink-0 place-items-center rounded-control text-umber-500 hover:bg-ink-900/5 hover:text-ink-900 dark:text-bone-50/50 dark:hover:bg-white/8 dark:hover:text-bone-50',
          FOCUS_RING,
        )}
      >
        <SettingsIcon className="size-[15px]" />
      </button>
    </header>
  );
}

export function SyncBanner({ count, online }: { count: number; online: boolean }) {
  const t = useTexts();
  return (
    <div className="flex shrink-0 items-center gap-2 border-b border-marigold-500/25 bg-marigold-500/10 px-4 py-2 text-[11.5px] font-medium text-ember-700 dark:border-marigold-400/20 dark:bg-marigold-400/10 dark:text-marigold-400">
      <ClockIcon className="size-3.5 shrink-0" />
      <span>
        {t.syncPrefix(online)}
        <Mono>{count}</Mono>
        {t.syncSuffix(online, count)}
      </span>
    </div>
  );
}

export function FailedBanner(props: { failed: FailedOp[]; onRetry: () => void; onDiscard: () => void }) {
  const t = useTexts();
  const count = props.failed.length;
  const newest = props.failed[count - 1];
  const textButton = joinClasses('text-[11.5px] hover:underline', FOCUS_RING);
  return (
    <div
      role="alert"
      className="shrink-0 border-b border-clay-500/25 bg-clay-500/10 px-4 py-2 dark:border-clay-400/20 dark:bg-clay-400/10"
    >
      <p className="text-[11.5px] leading-snug font-medium text-clay-600 dark:text-clay-400">
        <Mono>{count}</Mono>
        {t.failedSuffix(count)}
        {newest?.error}
      </p>
      <div className="mt-1.5 flex gap-3">
        <button type="button" onClick={props.onRetry} className={joinClasses(textButton, 'font-bold text-clay-600 dark:text-clay-400')}>
          {t.retry}
        </button>
        <button
          type="button"
          onClick={props.onDiscard}
          className={joinClasses(textButton, 'font-medium text-umber-600 dark:text-bone-50/60')}
        >
          {t.discard}
        </button>
      </div>
    </div>
  );
}

export function RunningCard(props: {
  running: RunningEntry;
  figuresAt: FiguresAt;
  noteText: string;
  noteBox: RefObject<HTMLDivElement | null>;
  earlierPending: boolean;
  stopPending: boolean;
  onEarlier: (seconds: number) => void;
  onEarlierMore: () => void;
  onNoteChange: (text: string) => void;
  onNoteBlur: () => void;
  onNoteEnter: () => void;
  onStop: () => void;
}) {
  const t = useTexts();
  const lang = useLanguage();
  const { running } = props;
  return (
    <section className="shrink-0 border-b border-ink-900/8 px-4 pt-3.5 pb-4 dark:border-white/8">
      <div className="flex items-center gap-2">
        <LiveDot />
        <span className="truncate text-[13px] font-semibold text-ink-900 dark:text-bone-50">{targetLabel(running)}</span>
      </div>
      {running.clientName !== null && (
        <p className="truncate pl-4 text-[11.5px] text-umber-500 dark:text-bone-50/50">{running.clientName}</p>
      )}
      <div className="mt-2.5 mb-3 flex flex-wrap items-end gap-x-3 gap-y-2">
        <span data-testid="running-figure">
          <RunningFigure
            figuresAt={props.figuresAt}
            className="text-[34px] leading-none font-semibold tracking-[0.01em] text-ink-900 dark:text-bone-50"
          />
        </span>
        <div className="flex items-center gap-1.5 text-[11px] text-umber-500 dark:text-bone-50/45">
          <span className="whitespace-nowrap">{t.since(formatClockTime(running.startedAt, lang))}</span>
          <PillButton label={t.earlierAria(5)} disabled={props.earlierPending} onClick={() => props.onEarlier(300)}>
            −5m
          </PillButton>
          <PillButton label={t.earlierAria(15)} disabled={props.earlierPending} onClick={() => props.onEarlier(900)}>
            −15m
          </PillButton>
          <PillButton label={t.earlierMore} disabled={props.earlierPending} onClick={props.onEarlierMore}>
            …
          </PillButton>
        </div>
      </div>
      <RunningBudget figuresAt={props.figuresAt} projectId={running.projectId} />
      <div ref={props.noteBox}>
      <TextInput
        value={props.noteText}
        placeholder={t.addNote}
        aria-label={t.noteAria}
        onChange={(e) => props.onNoteChange(e.target.value)}
        onBlur={props.onNoteBlur}
        onKeyDown={(e) => {
          if (e.key === 'Enter') {
            e.preventDefault();
            props.onNoteEnter();
          }
        }}
      />
      </div>
      <Button className="mt-3 w-full" disabled={props.stopPending} onClick={props.onStop}>
        <span aria-hidden="true" className="size-2.5 rounded-[2px] bg-marigold-500 dark:bg-ink-900" />
        {t.stopTimer}
        <kbd className="ml-1 rounded-[4px] border border-bone-50/25 px-1 font-sans text-[10.5px] leading-[15px] font-medium text-bone-50/60 dark:border-ink-900/25 dark:text-ink-900/55">
          {stopKeyHint()}
        </kbd>
      </Button>
    </section>
  );
}

export type SyncState = 'offline' | 'failed' | 'syncing' | 'synced';

export function syncState(online: boolean, failedCount: number, pendingCount: number): SyncState {
  if (!online) return 'offline';
  if (failedCount > 0) return 'failed';
  if (pendingCount > 0) return 'syncing';
  return 'synced';
}

export function Footer(props: { sync: SyncState; onDashboard: () => void }) {
  const t = useTexts();
  const dot = {
    offline: 'bg-clay-500 dark:bg-clay-400',
    failed: 'bg-clay-500 dark:bg-clay-400',
    syncing: 'bg-marigold-500',
    synced: 'bg-agave-500 dark:bg-agave-400',
  }[props.sync];
  const text = { offline: t.offline, failed: t.syncFailed, syncing: t.syncing, synced: t.synced }[props.sync];
  return (
    <footer className="flex shrink-0 items-center justify-between gap-3 border-t border-ink-900/8 px-4 py-2 dark:border-white/8">
      <button
        type="button"
        title={t.orgButtonTitle}
        onClick={props.onDashboard}
        className={joinClasses(
          'rounded-control px-1 py-0.5 text-[11.5px] font-medium text-umber-600 hover:text-ink-900 dark:text-bone-50/55 dark:hover:text-bone-50',
          FOCUS_RING,
        )}
      >
        {t.dashboard} ↗
      </button>
      <span data-testid="sync-state" className="flex items-center gap-1.5 text-[11.5px] text-umber-500 dark:text-bone-50/45">
        <span aria-hidden="true" className={joinClasses('size-1.5 rounded-full', dot)} />
        {text}
      </span>
    </footer>
  );
}
