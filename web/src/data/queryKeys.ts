// Cache keys of the reads. A refresh by a first element reaches every key under it.
export const queryKeys = {
  orgInfo: (userId: string) => ['org-info', userId] as const,
  running: (userId: string) => ['running', userId] as const,
  projectOptions: (orgId: string) => ['project-options', orgId] as const,
  recents: (userId: string, orgId: string) => ['recents', userId, orgId] as const,
  today: (userId: string, orgId: string, today: string) => ['today', userId, orgId, today] as const,
  week: (userId: string, orgId: string, weekStart: string, today: string) =>
    ['week', userId, orgId, weekStart, today] as const,
  budgets: (orgId: string) => ['budgets', orgId] as const,
};
