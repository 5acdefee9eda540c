// The browser-database back-end, used outside the host. The database is opened
// once per run and every operation waits for that one opening; a failed
// opening stays failed for the run.
//
//   const store = new BrowserRecordStore();          // "kq-almanac" + keySuffix(), version 2
//   await store.putMany(rows);                         // one read-write transaction
import { presetRowPositions } from '../core/records';
import { appInfo, keySuffix } from '../platform/app_info';
import { noteRecordChanges } from './changes';
import { idOf, idsOf } from './copy';
import type { RecordStore, StoredRecord, StoredTag } from './types';

export const kDatabaseVersion = 2;
const kRecords = 'records';
const kTags = 'tags';

/** The database name of this deployment. */
export const databaseName = (): string => appInfo.packageName + keySuffix();
/** The unversioned database older deployments used. */
export const legacyDatabaseName = (): string => appInfo.packageName;

function errorOf(e: unknown, fallback: string): Error {
  if (e instanceof Error) return e;
  if (e && typeof e === 'object' && typeof (e as { message?: unknown }).message === 'string') return e as Error;
  return new Error(fallback);
}

function request<T>(make: () => IDBRequest<T>): Promise<T> {
  return new Promise((resolve, reject) => {
    let req: IDBRequest<T>;
    try {
      req = make();
    } catch (e) {
      reject(errorOf(e, 'IndexedDB 操作失败'));
      return;
    }
    req.onsuccess = () => resolve(req.result);
    req.onerror = () => reject(errorOf(req.error, 'IndexedDB 操作失败'));
  });
}

// A write transaction over `stores`: done when it completes, undone as a whole
// on failure. A row the store refuses outright (no id, not cloneable) aborts it.
function writeTransaction(
  db: IDBDatabase,
  stores: string[],
  fallback: string,
  body: (tx: IDBTransaction) => void,
): Promise<void> {
  return new Promise((resolve, reject) => {
    let tx: IDBTransaction;
    let thrown: unknown = null;
    try {
      tx = db.transaction(stores, 'readwrite');
    } catch (e) {
      reject(errorOf(e, fallback));
      return;
    }
    tx.oncomplete = () => resolve();
    tx.onabort = () => reject(errorOf(thrown ?? tx.error, fallback));
    try {
      body(tx);
    } catch (e) {
      thrown = e;
      try {
        tx.abort();
      } catch {
        reject(errorOf(e, fallback));
      }
    }
  });
}

function openWith(
  factory: IDBFactory,
  name: string,
  version: number | undefined,
  fallback: string,
  upgrade: (req: IDBOpenDBRequest) => void,
): Promise<IDBDatabase> {
  return new Promise((resolve, reject) => {
    let req: IDBOpenDBRequest;
    try {
      req = version === undefined ? factory.open(name) : factory.open(name, version);
    } catch (e) {
      reject(errorOf(e, fallback));
      return;
    }
    req.onupgradeneeded = () => upgrade(req);
    req.onsuccess = () => resolve(req.result);
    req.onerror = () => reject(errorOf(req.error, fallback));
  });
}

/**
 * Copies the records (without preset `stress.` rows) and tags of the unversioned
 * database into a new, empty versioned one, once. The old database is only read.
 */
export async function migrateLegacyDatabase(
  db: IDBDatabase,
  factory: IDBFactory,
  legacyName = legacyDatabaseName(),
): Promise<void> {
  if (db.name === legacyName) return;
  if (typeof factory.databases !== 'function') return;
  const list = await factory.databases();
  if (!list.some((d) => d.name === legacyName)) return;
  const held = await request(() => db.transaction(kRecords, 'readonly').objectStore(kRecords).count());
  if (held > 0) return;

  const legacy = await openWith(factory, legacyName, undefined, '无法打开旧数据库', (req) => {
    // The legacy database vanished since the listing: do not leave an empty one behind.
    req.transaction?.abort();
  }).catch(() => {
    throw new Error('无法打开旧数据库');
  });
  try {
    const has = (s: string) => legacy.objectStoreNames.contains(s);
    const readAll = (s: string) =>
      has(s) ? request(() => legacy.transaction(s, 'readonly').objectStore(s).getAll()) : Promise.resolve([]);
    const legacyRecords = await readAll(kRecords);
    const preset = new Set(presetRowPositions(legacyRecords.map(idOf)));
    const records = legacyRecords.filter((_, i) => !preset.has(i));
    const tags = await readAll(kTags);
    if (records.length === 0 && tags.length === 0) return;
    await writeTransaction(db, [kRecords, kTags], '迁移旧数据失败', (tx) => {
      const rs = tx.objectStore(kRecords);
      for (const r of records) rs.put(r);
      const ts = tx.objectStore(kTags);
      for (const t of tags) ts.put(t);
    });
  } finally {
    legacy.close();
  }
}

/** Opens (creating or upgrading) the database, then runs the migration, whose failure is ignored. */
export async function openRecordDatabase(
  factory: IDBFactory,
  name: string,
  legacyName = legacyDatabaseName(),
): Promise<IDBDatabase> {
  const db = await openWith(factory, name, kDatabaseVersion, '无法打开本地数据库', (req) => {
    const opened = req.result;
    for (const s of [kRecords, kTags]) if (!opened.objectStoreNames.contains(s)) opened.createObjectStore(s, { keyPath: 'id' });
  });
  try {
    await migrateLegacyDatabase(db, factory, legacyName);
  } catch {
    // The new database is used as it is.
  }
  return db;
}

function defaultFactory(): IDBFactory {
  return (globalThis as { indexedDB?: IDBFactory }).indexedDB as IDBFactory;
}

export class BrowserRecordStore implements RecordStore {
  private opening: Promise<IDBDatabase> | null = null;

  constructor(
    private readonly factory: IDBFactory = defaultFactory(),
    private readonly name: string = databaseName(),
    private readonly legacyName: string = legacyDatabaseName(),
  ) {}

  private db(): Promise<IDBDatabase> {
    if (!this.opening) {
      this.opening = this.factory
        ? openRecordDatabase(this.factory, this.name, this.legacyName)
        : Promise.reject(new Error('无法打开本地数据库'));
    }
    return this.opening;
  }

  async all(): Promise<StoredRecord[]> {
    const db = await this.db();
    return request(() => db.transaction(kRecords, 'readonly').objectStore(kRecords).getAll());
  }

  async get(id: string): Promise<StoredRecord | null> {
    const db = await this.db();
    const row = await request(() => db.transaction(kRecords, 'readonly').objectStore(kRecords).get(id));
    return row ?? null;
  }

  async put(record: StoredRecord): Promise<void> {
    const db = await this.db();
    await writeTransaction(db, [kRecords], 'IndexedDB 操作失败', (tx) => void tx.objectStore(kRecords).put(record));
    noteRecordChanges(idsOf([record]));
  }

  async putMany(records: readonly StoredRecord[]): Promise<void> {
    const db = await this.db();
    if (records.length === 0) return;
    await writeTransaction(db, [kRecords], '批量写入失败', (tx) => {
      const s = tx.objectStore(kRecords);
      for (const r of records) s.put(r);
    });
    noteRecordChanges(idsOf(records));
  }

  async replaceAll(records: readonly StoredRecord[]): Promise<void> {
    const db = await this.db();
    await writeTransaction(db, [kRecords], '替换失败', (tx) => {
      const s = tx.objectStore(kRecords);
      s.clear();
      for (const r of records) s.put(r);
    });
    noteRecordChanges('all');
  }

  async allTags(): Promise<StoredTag[]> {
    const db = await this.db();
    return request(() => db.transaction(kTags, 'readonly').objectStore(kTags).getAll());
  }

  // A failed transaction is undone as a whole: nothing is ever left only in memory.
  async flush(): Promise<void> {
    await this.db();
  }

  async putTags(tags: readonly StoredTag[]): Promise<void> {
    const db = await this.db();
    if (tags.length === 0) return;
    await writeTransaction(db, [kTags], '标签写入失败', (tx) => {
      const s = tx.objectStore(kTags);
      for (const t of tags) s.put(t);
    }).catch(() => {
      throw new Error('标签写入失败');
    });
  }
}
