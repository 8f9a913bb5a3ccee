import { createContext, useContext } from 'react';
import { shellPage, type ShellPage } from './page';

// The root provides the real page interface; a test can hand a component a fake.
export const ShellPageContext = createContext<ShellPage>(shellPage);

export function useShellPage(): ShellPage {
  return useContext(ShellPageContext);
}
