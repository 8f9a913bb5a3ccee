import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import type { ProjectOption, TodayRow } from '../src/data/types';
import { ProjectPicker } from '../src/picker/ProjectPicker';
import { TEXTS } from '../src/texts/table';

const projects: ProjectOption[] = [
  { id: 'p1', name: 'Website', clientName: 'Acme', tasks: [{ id: 't1', name: 'Design' }] },
  { id: 'p2', name: 'Internal', clientName: null, tasks: [] },
];
const today: TodayRow[] = [
  {
    projectId: 'p2',
    taskId: null,
    projectName: 'Internal',
    taskName: null,
    clientName: null,
    seconds: 5400,
    lastEntryId: 'e1',
    lastEntrySeconds: 5400,
  },
];

type PickerProps = Parameters<typeof ProjectPicker>[0];

/** The picker over the fixture above, with what a test gives in place of the rest. */
function picker(props: Partial<PickerProps> & Pick<PickerProps, 'onPick'>) {
  return (
    <ProjectPicker
      layout="recents-first"
      projects={projects}
      recents={[]}
      today={today}
      strings={TEXTS.en.picker}
      focusKey={0}
      budgetFor={(id) => (id === 'p2' ? { budgetSeconds: 36_000, usedSeconds: 5400 } : null)}
      {...props}
    />
  );
}

function renderPicker(overrides: Partial<PickerProps> = {}) {
  const onPick = vi.fn();
  const onEditToday = vi.fn();
  const view = render(picker({ onPick, onEditToday, ...overrides }));
  return { onPick, onEditToday, view, search: screen.getByLabelText('Search projects and tasks') };
}

describe('ProjectPicker', () => {
  it('moves the highlight with the arrows, stopping at both ends, and picks with Enter', () => {
    const { onPick, search } = renderPicker();
    // The highlight as assistive technology reads it: the field's active descendant,
    // the one selected option of the list the field controls.
    const highlighted = () => {
      const id = search.getAttribute('aria-activedescendant');
      const selected = screen.queryAllByRole('option', { selected: true });
      if (id === null) {
        expect(selected).toHaveLength(0);
        return null;
      }
      expect(selected.map((o) => o.id)).toEqual([id]);
      expect(selected[0]!.closest('[role=listbox]')?.id).toBe(search.getAttribute('aria-controls'));
      return selected[0]!.textContent;
    };
    expect(search.getAttribute('role')).toBe('combobox');
    expect(highlighted()).toBeNull();
    fireEvent.keyDown(search, { key: 'ArrowDown' });
    expect(highlighted()).toBe('Internal1:30');
    fireEvent.change(search, { target: { value: 'e' } });
    expect(highlighted()).toBe('Website');
    fireEvent.keyDown(search, { key: 'ArrowUp' });
    expect(highlighted()).toBe('Website');
    for (let i = 0; i < 5; i++) fireEvent.keyDown(search, { key: 'ArrowDown' });
    expect(highlighted()).toBe('Internal');
    fireEvent.keyDown(search, { key: 'Enter' });
    expect(onPick).toHaveBeenCalledWith({ projectId: 'p2', taskId: null });
    expect((search as HTMLInputElement).value).toBe('');
  });

  it('does nothing on Enter without a highlight', () => {
    const { onPick, search } = renderPicker();
    fireEvent.keyDown(search, { key: 'Enter' });
    expect(onPick).not.toHaveBeenCalled();
  });

  it('Escape clears a search of blanks and stops there; on an empty field it travels on', () => {
    const { search } = renderPicker();
    const outer = vi.fn();
    window.addEventListener('keydown', outer);
    fireEvent.change(search, { target: { value: '   ' } });
    fireEvent.keyDown(search, { key: 'Escape' });
    expect((search as HTMLInputElement).value).toBe('');
    expect(outer).not.toHaveBeenCalled();
    fireEvent.keyDown(search, { key: 'Escape' });
    expect(outer).toHaveBeenCalledTimes(1);
    window.removeEventListener('keydown', outer);
  });

  it("edits today's rows by right click or the pencil, with the budget in the tooltip", () => {
    const { onEditToday, onPick } = renderPicker();
    const row = screen.getByRole('option', { name: /^Internal/ });
    expect(row.hasAttribute('title')).toBe(false);
    expect(row.parentElement!.querySelector('[data-hint]')?.textContent).toBe('Click to continue · 1:30 of 10h used');
    fireEvent.contextMenu(row);
    fireEvent.click(screen.getByRole('button', { name: "Edit today's time" }));
    expect(onEditToday).toHaveBeenCalledTimes(2);
    expect(onEditToday).toHaveBeenCalledWith(today[0]);
    expect(onPick).not.toHaveBeenCalled();
  });

  it('opens and closes All projects, and a new focus key clears the search', () => {
    const { search, view, onPick } = renderPicker();
    const toggle = screen.getByRole('button', { name: 'All projects' });
    expect(toggle.getAttribute('aria-expanded')).toBe('false');
    fireEvent.click(toggle);
    expect(screen.getByText('Acme')).toBeTruthy();
    fireEvent.click(screen.getByRole('option', { name: 'Website · Design' }));
    expect(onPick).toHaveBeenCalledWith({ projectId: 'p1', taskId: 't1' });

    fireEvent.change(search, { target: { value: 'web' } });
    view.rerender(picker({ focusKey: 1, budgetFor: () => null, onPick }));
    expect((search as HTMLInputElement).value).toBe('');
    expect(document.activeElement).toBe(search);
  });

  it('says so when a search finds nothing', () => {
    const { search } = renderPicker();
    fireEvent.change(search, { target: { value: 'zzz' } });
    expect(screen.getByText('No matches.')).toBeTruthy();
  });
});
