export type ClassPart = string | number | false | null | undefined | ClassPart[];

/** Class-name parts joined by single blanks; falsy parts (but 0) drop out, lists flatten. */
export function joinClasses(...parts: ClassPart[]): string {
  const out: string[] = [];
  const walk = (part: ClassPart) => {
    if (Array.isArray(part)) part.forEach(walk);
    else if (part === 0) out.push('0');
    else if (part !== false && part !== null && part !== undefined && part !== '') out.push(String(part));
  };
  parts.forEach(walk);
  return out.join(' ');
}

/** Keyboard focus only: a marigold ring instead of the outline. */
export const FOCUS_RING =
  'outline-none focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-marigold-500/60';
