/** The project name, then " · " and the task name when there is one. */
export function targetLabel(t: { projectName: string; taskName: string | null }): string {
  return t.taskName !== null && t.taskName !== '' ? `${t.projectName} · ${t.taskName}` : t.projectName;
}
