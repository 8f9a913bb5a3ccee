import { useEffect, useId, useMemo, useRef, useState, type KeyboardEvent, type ReactNode } from 'react';
import type { BudgetUsage, ProjectOption, RecentTarget, TimerTarget, TodayRow } from '../data/types';
import { formatBudgetHours, formatHM } from '../texts/formats';
import type { PickerTexts } from '../texts/table';
import { HoverHint } from '../ui/HoverHint';
import { FOCUS_RING, joinClasses } from '../ui/joinClasses';
import { PencilIcon, PlayIcon, SearchIcon } from '../ui/icons';
import { budgetFill, buildRows, type PickerRow } from './rows';

export interface ProjectPickerProps {
  layout: 'recents-first';
  projects: ProjectOption[];
  recents: RecentTarget[];
  today: TodayRow[];
  onPick: (target: TimerTarget) => void;
  onEditToday?: (row: TodayRow) => void;
  strings: PickerTexts;
  focusKey: unknown;
  budgetFor: (projectId: string) => BudgetUsage | null;
}

const BAR_TONE = {
  over: 'bg-clay-500 dark:bg-clay-400',
  near: 'bg-marigold-500 dark:bg-marigold-400',
  normal: 'bg-umber-400 dark:bg-bone-50/45',
} as const;

const sectionHeading =
  'px-3 pb-1.5 text-[11.5px] font-bold uppercase tracking-[0.1em] text-umber-600 dark:text-bone-50/55';

export function ProjectPicker(props: ProjectPickerProps) {
  const { projects, recents, today, onPick, onEditToday, strings, focusKey, budgetFor } = props;
  const [search, setSearch] = useState('');
  const [highlight, setHighlight] = useState(-1);
  const [openChoice, setOpenChoice] = useState<boolean | null>(null);
  const input = useRef<HTMLInputElement>(null);
  const listId = useId();

  const sections = useMemo(
    () => buildRows(projects, recents, today, search, openChoice),
    [projects, recents, today, search, openChoice],
  );
  const { rows } = sections;
  // A highlight past the end of a list that has shrunk stands for its last row.
  const active = highlight < 0 || rows.length === 0 ? -1 : Math.min(highlight, rows.length - 1);
  const optionId = (index: number) => `${listId}-option-${index}`;

  useEffect(() => {
    setSearch('');
    setHighlight(-1);
    input.current?.focus();
  }, [focusKey]);

  function choose(row: PickerRow) {
    setSearch('');
    setHighlight(-1);
    onPick(row.target);
  }

  function onKeyDown(e: KeyboardEvent<HTMLInputElement>) {
    if (e.key === 'ArrowDown') {
      e.preventDefault();
      setHighlight((h) => Math.min(rows.length - 1, h + 1));
    } else if (e.key === 'ArrowUp') {
      e.preventDefault();
      setHighlight((h) => (h < 0 ? (rows.length > 0 ? 0 : -1) : Math.max(0, h - 1)));
    } else if (e.key === 'Enter') {
      e.preventDefault();
      if (active < 0) return;
      const row = rows[active];
      if (row !== undefined) choose(row);
    } else if (e.key === 'Escape' && search !== '') {
      e.preventDefault();
      e.stopPropagation();
      setSearch('');
      setHighlight(-1);
    }
  }

  const grouped = rows.some((r) => r.group !== undefined);
  const listItems: ReactNode[] = [];
  let lastSection: string | null = null;
  let lastGroup: string | null | undefined = undefined;
  let groupCount = 0;

  const allHeading = sections.searching ? (
    <h3 key="h-all" className={joinClasses(sectionHeading, 'pt-3')}>
      {strings.allProjects}
    </h3>
  ) : (
    <button
      key="h-all"
      type="button"
      aria-expanded={sections.allOpen}
      onClick={() => setOpenChoice(!sections.allOpen)}
      className={joinClasses(
        sectionHeading,
        'flex w-full items-center gap-1.5 rounded-control pt-3 text-left hover:text-ink-900 dark:hover:text-bone-50',
        FOCUS_RING,
      )}
    >
      <svg
        viewBox="0 0 10 10"
        aria-hidden="true"
        className={joinClasses('size-2.5 transition-transform', sections.allOpen && 'rotate-90')}
        fill="none"
        stroke="currentColor"
        strokeWidth="1.8"
        strokeLinecap="round"
        strokeLinejoin="round"
      >
        <path d="M3.5 1.5 8 5 3.5 8.5" />
      </svg>
      {strings.allProjects}
    </button>
  );

  rows.forEach((row, index) => {
    if (row.section !== lastSection) {
      if (row.section === 'today')
        listItems.push(<h3 key="h-today" className={joinClasses(sectionHeading, 'pt-1')}>{strings.today}</h3>);
      if (row.section === 'recent')
        listItems.push(<h3 key="h-recent" className={joinClasses(sectionHeading, 'pt-1')}>{strings.recent}</h3>);
      if (row.section === 'all') listItems.push(allHeading);
      lastSection = row.section;
    }
    if (row.section === 'all' && row.group !== undefined && row.group !== lastGroup) {
      listItems.push(
        <div
          key={`g-${row.group ?? ''}`}
          className={joinClasses(
            'truncate pr-2.5 pb-0.5 pl-6 text-[11.5px] font-semibold text-umber-600 dark:text-bone-50/55',
            groupCount === 0 ? 'pt-1' : 'pt-2.5',
          )}
        >
          {row.group ?? strings.noClient}
        </div>,
      );
      lastGroup = row.group;
      groupCount += 1;
    }
    listItems.push(
      <Row
        key={row.key}
        row={row}
        id={optionId(index)}
        indented={grouped && row.section === 'all'}
        highlighted={index === active}
        usage={row.section === 'all' ? null : budgetFor(row.target.projectId)}
        strings={strings}
        onChoose={() => choose(row)}
        onHover={() => setHighlight(index)}
        onEdit={row.todayRef !== undefined && onEditToday !== undefined ? () => onEditToday(row.todayRef!) : null}
      />,
    );
  });
  if (sections.showAll && !sections.searching && !sections.allOpen) listItems.push(allHeading);

  let empty: string | null = null;
  if (sections.searching && rows.length === 0) empty = strings.noMatches;
  else if (!sections.searching && projects.length === 0) empty = strings.noProjects;

  return (
    <div className="flex min-h-0 flex-1 flex-col">
      <div className="relative shrink-0 px-4 pt-3 pb-1">
        <SearchIcon className="pointer-events-none absolute top-1/2 left-[26px] size-3 -translate-y-1/2 mt-1 text-umber-400 dark:text-bone-50/40" />
        <input
          ref={input}
          type="text"
          value={search}
          placeholder={strings.searchPlaceholder}
          aria-label={strings.searchAria}
          // The field keeps the focus while the arrows move through the list, so
          // assistive technology learns the highlighted row from the field.
          role="combobox"
          aria-autocomplete="list"
          aria-expanded={rows.length > 0}
          aria-controls={listId}
          aria-activedescendant={active >= 0 ? optionId(active) : undefined}
          autoFocus
          onChange={(e) => {
            setSearch(e.target.value);
            setHighlight(e.target.value.trim() !== '' ? 0 : -1);
          }}
          onKeyDown={onKeyDown}
          className="h-8 w-full rounded-control border border-ink-900/10 bg-paper pr-3 pl-8 text-xs text-ink-900 placeholder:text-umber-400 focus:border-marigold-500/60 focus:ring-2 focus:ring-marigold-500/25 focus:outline-none dark:border-white/15 dark:bg-white/8 dark:text-bone-50 dark:placeholder:text-bone-50/35 dark:focus:border-marigold-400/60"
        />
      </div>
      <div
        id={listId}
        role="listbox"
        className="min-h-0 flex-1 overflow-y-auto p-2"
        onMouseLeave={() => setHighlight(-1)}
      >
        {listItems}
        {empty !== null && (
          <p className="py-6 text-center text-sm text-umber-500 dark:text-bone-50/45">{empty}</p>
        )}
      </div>
    </div>
  );
}

interface RowProps {
  row: PickerRow;
  id: string;
  indented: boolean;
  highlighted: boolean;
  usage: BudgetUsage | null;
  strings: PickerTexts;
  onChoose: () => void;
  onHover: () => void;
  onEdit: (() => void) | null;
}

function Row({ row, id, indented, highlighted, usage, strings, onChoose, onHover, onEdit }: RowProps) {
  const titleParts: string[] = [];
  if (row.section === 'today') titleParts.push(strings.todayRowTitle);
  if (usage !== null)
    titleParts.push(strings.budgetUsed(formatHM(usage.usedSeconds), formatBudgetHours(usage.budgetSeconds)));
  const hint = titleParts.join(' · ');
  const fill = usage !== null ? budgetFill(usage.usedSeconds, usage.budgetSeconds) : null;

  return (
    <div className="group relative" onMouseEnter={onHover}>
      <HoverHint text={hint} align="left" block>
        <button
          type="button"
          id={id}
          role="option"
          aria-selected={highlighted}
          data-highlighted={highlighted || undefined}
          onClick={onChoose}
          onContextMenu={
            onEdit !== null
              ? (e) => {
                  e.preventDefault();
                  onEdit();
                }
              : undefined
          }
          className={joinClasses(
            'relative flex w-full items-center gap-2.5 rounded-control py-2 text-left text-[12.5px]',
            indented ? 'pl-9' : 'pl-6',
            onEdit !== null ? 'pr-9' : 'pr-2.5',
            highlighted ? 'bg-ink-900/5 dark:bg-white/8' : 'hover:bg-ink-900/5 dark:hover:bg-white/8',
            FOCUS_RING,
          )}
        >
          <PlayIcon
            className={joinClasses(
              'size-2.5 shrink-0',
              highlighted ? 'text-ember-700 dark:text-marigold-400' : 'text-umber-400 dark:text-bone-50/35',
            )}
          />
          <span
            className={joinClasses(
              'min-w-0 truncate text-ink-900 dark:text-bone-50/90',
              row.sub !== null ? 'max-w-[72%]' : 'flex-1',
            )}
          >
            {row.label}
          </span>
          {row.sub !== null && (
            <span className="ml-auto min-w-0 flex-1 truncate text-right text-[11.5px] text-umber-500 dark:text-bone-50/45">
              {row.sub}
            </span>
          )}
          {row.seconds !== undefined && (
            <span className="shrink-0 font-mono text-[11.5px] text-ink-900 tabular-nums dark:text-bone-50/90">
              {formatHM(row.seconds)}
            </span>
          )}
          {fill !== null && (
            <span
              aria-hidden="true"
              className={joinClasses(
                'absolute bottom-[3px] left-11 h-0.5 overflow-hidden rounded-full bg-ink-900/10 dark:bg-white/12',
                onEdit !== null ? 'right-9' : 'right-2.5',
              )}
            >
              <span
                data-tone={fill.tone}
                className={joinClasses('block h-full rounded-full', BAR_TONE[fill.tone])}
                style={{ width: `${fill.percent}%` }}
              />
            </span>
          )}
        </button>
      </HoverHint>
      {onEdit !== null && (
        <button
          type="button"
          aria-label={strings.editToday}
          title={strings.editToday}
          onClick={onEdit}
          className={joinClasses(
            'absolute top-1/2 right-1.5 grid size-6 -translate-y-1/2 place-items-center rounded-control text-umber-500 opacity-0 group-hover:opacity-100 focus-visible:opacity-100 hover:bg-ink-900/8 hover:text-ink-900 dark:text-bone-50/50 dark:hover:bg-white/10 dark:hover:text-bone-50',
            FOCUS_RING,
          )}
        >
          <PencilIcon className="size-3" />
        </button>
      )}
    </div>
  );
}
