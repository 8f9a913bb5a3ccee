// A JSON array kept under one storage key, with the parsed records and each
// record's own JSON text remembered between calls. Every call looks at the stored
// text: when it is not the one last written or read, something else changed it and
// the list is parsed again. Records taken off the front are written back in
// growing batches (see WRITE_BACK_SHARE), so draining n records parses nothing and
// writes a bounded multiple of the list, not the list n times.

/** The part of the web view's storage the queue uses. */
export interface KeyValueStorage {
  getItem(key: string): string | null;
  setItem(key: string, value: string): void;
  removeItem(key: string): void;
}

interface Snapshot<T> {
  /** What storage holds: the records from `storedHead` on. */
  stored: string | null;
  storedHead: number;
  /** The live records are items[head..]; the ones before were taken off the front. */
  items: T[];
  texts: string[];
  head: number;
}

const join = (texts: string[], from: number) => `[${texts.slice(from).join(',')}]`;

// Records taken off the front are written back once they are an eighth of those
// left: each write then pays for the records it removes, so a drain writes a
// bounded multiple of the list's size in all, not the list once per record.
const WRITE_BACK_SHARE = 8;
// Removed records are dropped from the arrays once they are the larger part.
const COMPACT_AFTER = 256;

export function createStoredList<T>(storage: () => KeyValueStorage, key: string) {
  let snapshot: Snapshot<T> | null = null;

  function storedText(): string | null {
    try {
      return storage().getItem(key);
    } catch {
      return null;
    }
  }

  function parse(stored: string | null): Snapshot<T> {
    let value: unknown = null;
    try {
      value = stored === null ? null : JSON.parse(stored);
    } catch {
      value = null;
    }
    const items = Array.isArray(value) ? (value as T[]) : [];
    return { stored, storedHead: 0, items, texts: items.map((item) => JSON.stringify(item)), head: 0 };
  }

  function current(): Snapshot<T> {
    const stored = storedText();
    if (snapshot === null || snapshot.stored !== stored) snapshot = parse(stored);
    return snapshot;
  }

  // Writes are not caught: a refused write must reach the caller, never read as stored.
  // The snapshot changes only after storage took the new text.
  function store(s: Snapshot<T>, head = s.head): void {
    const text = join(s.texts, head);
    storage().setItem(key, text);
    s.head = head;
    if (s.head >= COMPACT_AFTER && s.head * 2 >= s.items.length) {
      s.items = s.items.slice(s.head);
      s.texts = s.texts.slice(s.head);
      s.head = 0;
    }
    s.stored = text;
    s.storedHead = s.head;
    snapshot = s;
  }

  const count = () => {
    const s = current();
    return s.items.length - s.head;
  };

  return {
    read(): T[] {
      const s = current();
      return s.items.slice(s.head);
    },

    write(list: T[]): void {
      const items = [...list];
      store({ stored: null, storedHead: 0, items, texts: items.map((item) => JSON.stringify(item)), head: 0 });
    },

    count,

    /** The first record with its JSON text, the form `remove` takes. */
    first(): { item: T; text: string } | undefined {
      const s = current();
      return s.head < s.items.length ? { item: s.items[s.head]!, text: s.texts[s.head]! } : undefined;
    },

    some(test: (item: T) => boolean): boolean {
      const s = current();
      for (let i = s.head; i < s.items.length; i++) if (test(s.items[i]!)) return true;
      return false;
    },

    append(item: T): void {
      const s = current();
      const items = [...s.items.slice(s.head), item];
      store({ ...s, items, texts: [...s.texts.slice(s.head), JSON.stringify(item)], head: 0 });
    },

    /**
     * Removes the first record whose JSON text is `text`; none equal, nothing changes.
     * Storage may keep records taken off the front until `settle` or the next write.
     */
    remove(text: string): void {
      const s = current();
      let index = s.head;
      while (index < s.items.length && s.texts[index] !== text) index++;
      if (index === s.items.length) return;
      if (index === s.head) {
        const head = s.head + 1;
        if ((head - s.storedHead) * WRITE_BACK_SHARE >= s.items.length - head) store(s, head);
        else s.head = head;
        return;
      }
      const items = s.items.slice(s.head);
      const texts = s.texts.slice(s.head);
      items.splice(index - s.head, 1);
      texts.splice(index - s.head, 1);
      store({ ...s, items, texts, head: 0 });
    },

    /** Writes back records taken off the front that storage still holds. */
    settle(): void {
      const s = current();
      if (s.head !== s.storedHead) store(s);
    },
  };
}
