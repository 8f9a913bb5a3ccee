import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { act, renderHook } from '@testing-library/react';
import type { ReactNode } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { RunningEntry } from '../src/data/types';
import { readQueue } from '../src/data/writeQueue';
import { NOTE_SAVE_DELAY_MS, useTimerActions } from '../src/main/useTimerActions';

const entry = (id: string, notes: string | null = null): RunningEntry => ({
  id,
  projectId: 'p',
  taskId: null,
  projectName: 'P',
  taskName: null,
  clientName: null,
  notes,
  startedAt: '2026-12-15T09:00:00.000Z',
});

function setup(initial: RunningEntry | null) {
  const client = new QueryClient();
  const wrapper = ({ children }: { children: ReactNode }) => (
    <QueryClientProvider client={client}>{children}</QueryClientProvider>
  );
  const input = {
    userId: 'u',
    projects: [],
    refreshAll: vi.fn(),
    rereadQueue: vi.fn(),
    bumpFocus: vi.fn(),
    focusNote: vi.fn(),
  };
  return renderHook(({ running }) => useTimerActions({ ...input, running }), {
    wrapper,
    initialProps: { running: initial },
  });
}

describe('the note draft', () => {
  beforeEach(() => {
    window.localStorage.clear();
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
  });
  afterEach(() => vi.useRealTimers());

  it('queues one amend per pause, and blanks clear the note', () => {
    const { result } = setup(entry('e1', 'old'));
    expect(result.current.noteText).toBe('old');
    act(() => result.current.changeNote('a'));
    act(() => vi.advanceTimersByTime(NOTE_SAVE_DELAY_MS - 1));
    act(() => result.current.changeNote('   '));
    act(() => vi.advanceTimersByTime(NOTE_SAVE_DELAY_MS - 1));
    expect(readQueue()).toEqual([]);
    act(() => vi.advanceTimersByTime(1));
    expect(readQueue()).toEqual([{ kind: 'amend', entryId: 'e1', notes: null }]);
  });

  it('commits the old draft to the old entry when the timer moves on', () => {
    const { result, rerender } = setup(entry('e1'));
    act(() => result.current.changeNote(' call with Ana '));
    rerender({ running: entry('e2', 'theirs') });
    expect(readQueue()[0]).toEqual({ kind: 'amend', entryId: 'e1', notes: 'call with Ana' });
    expect(result.current.noteText).toBe('theirs');
  });
});
