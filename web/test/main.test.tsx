import { screen } from '@testing-library/react';
import { afterEach, expect, it } from 'vitest';
import { installFakeShell, removeFakeShell } from './fakeShell';

afterEach(removeFakeShell);

it('renders the loading view into #root and asks the shell nothing at start', async () => {
  const shell = installFakeShell({ 'plugin:app|version': () => '0.1.24' });
  document.body.innerHTML = '<div id="root"></div>';

  await import('../src/main');

  const status = await screen.findByRole('status');
  expect(status.textContent).toBe('Loading Zorvanto');
  expect(document.getElementById('root')?.contains(status)).toBe(true);
  expect(shell.calls).toEqual([]);
  expect(shell.listened).toEqual([]);
});
