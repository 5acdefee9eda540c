// The browser database on fake-indexeddb: layout, one shared opening, the
// migration from the unversioned database, and the texts of failed writes.
import { IDBFactory } from 'fake-indexeddb';
import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import { loadCore } from '../core';
import { BrowserRecordStore, databaseName } from './browser_store';
import { row } from './testing/fake_host';
import type { StoredRecord, StoredTag } from './types';

beforeAll(loadCore);

function openRaw(factory: IDBFactory, name: string, version?: number, upgrade?: (db: IDBDatabase) => void): Promise<IDBDatabase> {
  return new Promise((resolve, reject) => {
    const req = version === undefined ? factory.open(name) : factory.open(name, version);
    req.onupgradeneeded = () => upgrade?.(req.result);
    req.onsuccess = () => resolve(req.result);
    req.onerror = () => reject(req.error);
  });
}

async function legacyWith(factory: IDBFactory, records: object[], tags: object[] | null): Promise<void> {
  const db = await openRaw(factory, 'kq-almanac', 1, (d) => {
    d.createObjectStore('records', { keyPath: 'id' });
    if (tags) d.createObjectStore('tags', { keyPath: 'id' });
  });
  await new Promise<void>((resolve, reject) => {
    const tx = db.transaction(tags ? ['records', 'tags'] : ['records'], 'readwrite');
    for (const r of records) tx.objectStore('records').put(r);
    for (const t of tags ?? []) tx.objectStore('tags').put(t);
    tx.oncomplete = () => resolve();
    tx.onerror = () => reject(tx.error);
  });
  db.close();
}

const tag = (id: string): StoredTag => ({ id, name: id, color: null, created_at: 'x' });
const ids = (rows: { id: string }[]) => rows.map((r) => r.id);

describe('database name', () => {
  const original = Object.getOwnPropertyDescriptor(globalThis, 'location');
  afterEach(() => {
    if (original) Object.defineProperty(globalThis, 'location', original);
    else delete (globalThis as { location?: unknown }).location;
  });
  it.each([
    { path: '/kqalm/latest/', name: 'kq-almanac--v1.1.0' },
    { path: '/kqalm/v1.0.3/index.html', name: 'kq-almanac--v1.0.3' },
    { path: '/kqalm/v1.0.3', name: 'kq-almanac' },
    { path: '/', name: 'kq-almanac' },
  ])('$path → $name', ({ path, name }) => {
    Object.defineProperty(globalThis, 'location', { value: { pathname: path }, configurable: true });
    expect(databaseName()).toBe(name);
  });
});

describe('opening', () => {
  it('creates version 2 with records and tags keyed by id, opened once for every caller', async () => {
    const factory = new IDBFactory();
    let opens = 0;
    const counting = Object.assign(Object.create(factory), {
      open: (...a: [string, number?]) => (opens++, factory.open(...a)),
      databases: () => factory.databases(),
    }) as IDBFactory;
    const store = new BrowserRecordStore(counting, 'kq-almanac--v1.1.0', 'kq-almanac');
    await Promise.all([store.all(), store.allTags(), store.get('x')]);
    expect(opens).toBe(1);
    const db = await openRaw(factory, 'kq-almanac--v1.1.0');
    expect(db.version).toBe(2);
    expect([...db.objectStoreNames].sort()).toEqual(['records', 'tags']);
    const tx = db.transaction(['records', 'tags']);
    expect(tx.objectStore('records').keyPath).toBe('id');
    expect(tx.objectStore('tags').keyPath).toBe('id');
    db.close();
  });

  it('upgrades a version-1 database that lacks the tags store, keeping its records', async () => {
    const factory = new IDBFactory();
    const old = await openRaw(factory, 'kq-almanac', 1, (d) => d.createObjectStore('records', { keyPath: 'id' }));
    await new Promise<void>((r) => {
      const tx = old.transaction('records', 'readwrite');
      tx.objectStore('records').put(row('rec.1'));
      tx.oncomplete = () => r();
    });
    old.close();
    const store = new BrowserRecordStore(factory, 'kq-almanac', 'kq-almanac');
    expect(ids(await store.all())).toEqual(['rec.1']);
    expect(await store.allTags()).toEqual([]);
  });

  it.each([
    {
      note: 'the database error',
      error: new DOMException('Internal error opening backing store', 'UnknownError'),
      message: 'Internal error opening backing store',
    },
    { note: 'no error given', error: null, message: '无法打开本地数据库' },
  ])('a failed opening reports $note and stays failed', async ({ error, message }) => {
    let opens = 0;
    const broken = {
      open: () => {
        opens++;
        const req = { error } as unknown as IDBOpenDBRequest;
        setTimeout(() => (req.onerror as (() => void) | null)?.());
        return req;
      },
    } as unknown as IDBFactory;
    const store = new BrowserRecordStore(broken, 'kq-almanac', 'kq-almanac');
    await expect(store.all()).rejects.toThrow(message);
    await expect(store.put(row('rec.1') as StoredRecord)).rejects.toThrow(message);
    expect(opens).toBe(1);
  });
});

describe('migration from the unversioned database', () => {
  it('copies records without stress rows, and tags, once', async () => {
    const factory = new IDBFactory();
    await legacyWith(factory, [row('rec.1'), row('stress.builtin.0001'), row('stress.00002'), row('rec.2')], [tag('tag.1')]);
    const first = new BrowserRecordStore(factory, 'kq-almanac--v1.1.0', 'kq-almanac');
    expect(ids(await first.all())).toEqual(['rec.1', 'rec.2']);
    expect(ids(await first.allTags())).toEqual(['tag.1']);
    (await openRaw(factory, 'kq-almanac--v1.1.0')).close();

    // A later start finds the new database no longer empty.
    await legacyWith(factory, [row('rec.3')], [tag('tag.2')]);
    const second = new BrowserRecordStore(factory, 'kq-almanac--v1.1.0', 'kq-almanac');
    expect(ids(await second.all())).toEqual(['rec.1', 'rec.2']);
    expect(ids(await second.allTags())).toEqual(['tag.1']);
  });

  it('never fills a versioned database that already has records', async () => {
    const factory = new IDBFactory();
    const seeded = new BrowserRecordStore(factory, 'kq-almanac--v1.0.3', 'nothing-yet');
    await seeded.put(row('rec.own') as StoredRecord);
    await legacyWith(factory, [row('rec.legacy')], [tag('tag.legacy')]);
    const store = new BrowserRecordStore(factory, 'kq-almanac--v1.0.3', 'kq-almanac');
    expect(ids(await store.all())).toEqual(['rec.own']);
    expect(await store.allTags()).toEqual([]);
  });

  it('copies records from a legacy database without a tags store, and leaves the legacy rows in place', async () => {
    const factory = new IDBFactory();
    await legacyWith(factory, [row('rec.1')], null);
    const store = new BrowserRecordStore(factory, 'kq-almanac--v1.1.0', 'kq-almanac');
    expect(ids(await store.all())).toEqual(['rec.1']);
    const legacy = new BrowserRecordStore(factory, 'kq-almanac', 'kq-almanac');
    expect(ids(await legacy.all())).toEqual(['rec.1']);
  });

  it('does nothing without a legacy database, and does not create one', async () => {
    const factory = new IDBFactory();
    const store = new BrowserRecordStore(factory, 'kq-almanac--v1.1.0', 'kq-almanac');
    expect(await store.all()).toEqual([]);
    expect((await factory.databases()).map((d) => d.name)).toEqual(['kq-almanac--v1.1.0']);
  });

  it('does nothing where databases cannot be listed', async () => {
    const factory = new IDBFactory();
    await legacyWith(factory, [row('rec.1')], []);
    const unlisted = { open: factory.open.bind(factory) } as unknown as IDBFactory;
    const store = new BrowserRecordStore(unlisted, 'kq-almanac--v1.1.0', 'kq-almanac');
    expect(await store.all()).toEqual([]);
  });
});

describe('writes', () => {
  it('a failing batch is undone as a whole and reports the error', async () => {
    const store = new BrowserRecordStore(new IDBFactory(), 'kq-almanac', 'kq-almanac');
    await store.put(row('rec.keep') as StoredRecord);
    const withoutId = { content: 'no id' } as unknown as StoredRecord;
    await expect(store.putMany([row('rec.new') as StoredRecord, withoutId])).rejects.toThrow();
    await expect(store.replaceAll([row('rec.other') as StoredRecord, withoutId])).rejects.toThrow();
    expect(ids(await store.all())).toEqual(['rec.keep']);
    await expect(store.putTags([tag('tag.1'), { name: 'no id' } as unknown as StoredTag])).rejects.toThrow('标签写入失败');
    expect(await store.allTags()).toEqual([]);
  });

  it('lists rows in key order; replaceAll with an empty list empties records', async () => {
    const store = new BrowserRecordStore(new IDBFactory(), 'kq-almanac', 'kq-almanac');
    await store.putMany([row('rec.b'), row('rec.a')] as StoredRecord[]);
    expect(ids(await store.all())).toEqual(['rec.a', 'rec.b']);
    expect(await store.get('rec.none')).toBeNull();
    await store.replaceAll([]);
    expect(await store.all()).toEqual([]);
  });
});
