// Persistent text values under text keys: the web view's local storage, or a
// table for the run where there is none (tests, storage blocked by the browser).
//
//   localKeys.set('kq-almanac.settings', '{"theme":"pu"}');
//   localKeys.get('kq-almanac.settings') === '{"theme":"pu"}';  localKeys.get('x') === null
export interface LocalKeyStore {
  /** The stored text, or null when the key is not set. */
  get(key: string): string | null;
  /** Stores the text; throws when the storage refuses (for example when full). */
  set(key: string, value: string): void;
  remove(key: string): void;
}

class MemoryKeys implements LocalKeyStore {
  private readonly values = new Map<string, string>();
  get(key: string): string | null {
    return this.values.get(key) ?? null;
  }
  set(key: string, value: string): void {
    this.values.set(key, String(value));
  }
  remove(key: string): void {
    this.values.delete(key);
  }
}

class WebStorageKeys implements LocalKeyStore {
  constructor(private readonly storage: Storage) {}
  get(key: string): string | null {
    return this.storage.getItem(key);
  }
  set(key: string, value: string): void {
    this.storage.setItem(key, value);
  }
  remove(key: string): void {
    this.storage.removeItem(key);
  }
}

// Reading `localStorage` itself throws where the browser forbids storage, so
// the probe is wrapped.
function webStorage(): Storage | null {
  try {
    const s = (globalThis as { localStorage?: Storage }).localStorage;
    return s && typeof s.getItem === 'function' ? s : null;
  } catch {
    return null;
  }
}

let chosen: LocalKeyStore | null = null;

/** The run's key store, chosen on first use. */
export const localKeys: LocalKeyStore = {
  get: (key) => current().get(key),
  set: (key, value) => current().set(key, value),
  remove: (key) => current().remove(key),
};

/** True when the run's keys outlive it: the page's storage, not the table of the run. */
export function localKeysPersist(): boolean {
  return current() instanceof WebStorageKeys;
}

function current(): LocalKeyStore {
  if (!chosen) {
    const s = webStorage();
    chosen = s ? new WebStorageKeys(s) : new MemoryKeys();
  }
  return chosen;
}
