import { IDBFactory } from 'fake-indexeddb';
import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import { loadCore } from '../core';
import { activeStore, resetActiveStore } from './active';
import { BrowserRecordStore } from './browser_store';
import { DesktopRecordStore } from './desktop_store';
import { MemoryRecordStore } from './memory_store';
import { FakeHost } from './testing/fake_host';

beforeAll(loadCore);
const g = globalThis as { indexedDB?: unknown };
afterEach(() => {
  FakeHost.uninstall();
  delete g.indexedDB;
  resetActiveStore();
});

describe('activeStore', () => {
  it.each([
    { note: 'inside the host, even with a browser database', host: true, idb: true, kind: DesktopRecordStore },
    { note: 'a browser with a database', host: false, idb: true, kind: BrowserRecordStore },
    { note: 'no browser database', host: false, idb: false, kind: MemoryRecordStore },
  ])('$note', ({ host, idb, kind }) => {
    if (host) new FakeHost().install();
    if (idb) g.indexedDB = new IDBFactory();
    const first = activeStore();
    expect(first).toBeInstanceOf(kind);
    // Chosen once: a bridge appearing later changes nothing for this run.
    new FakeHost().install();
    expect(activeStore()).toBe(first);
  });
});
