// The back-end of this run, chosen on first use and kept: the host's file store
// inside the desktop program, else the browser database, else memory.
import { isHostPresent } from '../platform/host';
import { BrowserRecordStore } from './browser_store';
import { DesktopRecordStore } from './desktop_store';
import { MemoryRecordStore } from './memory_store';
import { noteRecordChanges } from './changes';
import type { RecordStore } from './types';

let active: RecordStore | null = null;

/** True when the environment offers a browser database at all. */
export function hasBrowserDatabase(): boolean {
  try {
    const factory = (globalThis as { indexedDB?: unknown }).indexedDB;
    return factory !== undefined && factory !== null;
  } catch {
    return false;
  }
}

export function activeStore(): RecordStore {
  if (!active) {
    if (isHostPresent()) active = new DesktopRecordStore();
    else if (!hasBrowserDatabase()) active = new MemoryRecordStore();
    else active = new BrowserRecordStore();
  }
  return active;
}

/** Forgets the run's choice (or installs `store`), so tests can start a fresh run. */
export function resetActiveStore(store: RecordStore | null = null): void {
  active = store;
  noteRecordChanges('all');
}
