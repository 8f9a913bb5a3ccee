import type { KeyValueStorage } from '../src/data/queue';

// A storage of the queue's shape kept in memory, one per call.
export function memoryStorage(): () => KeyValueStorage {
  const map = new Map<string, string>();
  const storage: KeyValueStorage = {
    getItem: (k) => map.get(k) ?? null,
    setItem: (k, v) => void map.set(k, v),
    removeItem: (k) => void map.delete(k),
  };
  return () => storage;
}
