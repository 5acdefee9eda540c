// The browser and store state every start-up test begins from, and the
// clean-up after it: a fresh IndexedDB, an empty page at "/", no host, no
// active store, no pending transfer, real timers and the time zone of the run.
import { IDBFactory } from 'fake-indexeddb';
import { afterEach, beforeAll, beforeEach, vi } from 'vitest';
import { loadCore } from '../../core';
import { resetStoreTransfers } from '../../platform/store_transfer';
import { resetActiveStore } from '../../store/active';
import { FakeHost } from '../../store/testing/fake_host';
import type { RecordStore } from '../../store/types';

const g = globalThis as { indexedDB?: unknown };

export function useStartupWorld(): void {
  const savedZone = process.env.TZ;
  beforeAll(loadCore);
  beforeEach(() => {
    g.indexedDB = new IDBFactory();
    document.body.innerHTML = '<div id="root"></div>';
    document.title = '';
    history.replaceState(null, '', '/');
  });
  afterEach(() => {
    delete g.indexedDB;
    FakeHost.uninstall();
    resetActiveStore();
    resetStoreTransfers();
    vi.useRealTimers();
    if (savedZone === undefined) delete process.env.TZ;
    else process.env.TZ = savedZone;
  });
}

/** A browser without IndexedDB, until the test ends. */
export function removeIndexedDB(): void {
  delete g.indexedDB;
}

/** A store whose every reading is refused with `reason`. */
export const failingStore =
  (reason: unknown): (() => RecordStore) =>
  () =>
    ({ all: () => Promise.reject(reason) }) as unknown as RecordStore;
