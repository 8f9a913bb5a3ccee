import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { BudgetBar, budgetFill } from '../src/ui/BudgetBar';
import { ErrorBoundary } from '../src/ui/ErrorBoundary';
import { joinClasses } from '../src/ui/joinClasses';
import { applyPlatformClass, applyTheme } from '../src/ui/startup';
import { Dialog } from '../src/ui/Dialog';
import { Button } from '../src/ui/Button';

afterEach(() => {
  document.documentElement.className = '';
});

describe('joinClasses', () => {
  it('skips false, null, undefined and empty texts, keeps 0, flattens lists', () => {
    expect(joinClasses('a', false, 0, [''])).toBe('a 0');
    expect(joinClasses(['x', ['y', null]], undefined, [], 'z')).toBe('x y z');
  });
});

describe('BudgetBar', () => {
  it.each([
    [36_000, 36_000, '10:00 of 10h', 'bg-marigold-500', 100],
    [36_000, 37_800, '0:30 over 10h', 'bg-clay-500', 100],
    [36_000, 0, '0:00 of 10h', 'bg-umber-400', 2],
    [0, 600, '0:10 over 0h', 'bg-umber-400', 2],
  ])('budget %d used %d reads %j', (budgetSeconds, usedSeconds, text, colour, percent) => {
    render(<BudgetBar usage={{ budgetSeconds, usedSeconds }} />);
    const bar = screen.getByTestId('budget');
    expect(bar.textContent).toBe(text);
    const fill = bar.querySelector(':scope > div > div') as HTMLElement;
    expect(fill.className).toContain(colour);
    expect(fill.style.width).toBe(`${percent}%`);
    expect(budgetFill({ budgetSeconds, usedSeconds }).percent).toBe(percent);
  });
});

describe('ErrorBoundary', () => {
  it('shows the crash screen with the failure text and reloads on request', () => {
    const reload = vi.fn();
    function Broken(): never {
      throw new Error('boom in render');
    }
    vi.spyOn(console, 'error').mockImplementation(() => {});
    render(
      <ErrorBoundary onReload={reload}>
        <Broken />
      </ErrorBoundary>,
    );
    expect(screen.getByRole('heading').textContent).toBe('Something went wrong');
    expect(screen.getByText('Error: boom in render')).toBeDefined();
    fireEvent.click(screen.getByRole('button', { name: 'Reload' }));
    expect(reload).toHaveBeenCalledOnce();
  });
});

describe('Dialog', () => {
  it('is a labelled modal form whose submit goes to onSubmit only', () => {
    const onSubmit = vi.fn();
    render(
      <Dialog titleId="t" onSubmit={onSubmit}>
        <h2 id="t">Started earlier?</h2>
        <Button type="submit">Apply</Button>
      </Dialog>,
    );
    const dialog = screen.getByRole('dialog', { name: 'Started earlier?' });
    expect(dialog.getAttribute('aria-modal')).toBe('true');
    fireEvent.click(screen.getByRole('button', { name: 'Apply' }));
    expect(onSubmit).toHaveBeenCalledOnce();
  });
});

describe('start-up classes', () => {
  it('follows the dark appearance live', () => {
    let matches = false;
    const listeners = new Set<() => void>();
    vi.stubGlobal('matchMedia', (query: string) => ({
      get matches() {
        return query === '(prefers-color-scheme: dark)' && matches;
      },
      addEventListener: (_: string, l: () => void) => listeners.add(l),
      removeEventListener: (_: string, l: () => void) => listeners.delete(l),
    }));
    const stop = applyTheme();
    expect(document.documentElement.classList.contains('dark')).toBe(false);
    matches = true;
    act(() => listeners.forEach((l) => l()));
    expect(document.documentElement.classList.contains('dark')).toBe(true);
    stop();
    expect(listeners.size).toBe(0);
    vi.unstubAllGlobals();
  });

  it('marks a desktop without Mac in its user agent', () => {
    const root = document.createElement('html');
    applyPlatformClass(root, 'Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0) AppleWebKit/605.1.15');
    expect(root.className).toBe('');
    applyPlatformClass(root, 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15');
    expect(root.className).toBe('platform-bottom-tray');
  });
});
