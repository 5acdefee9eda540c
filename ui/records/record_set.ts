// The live records of the run with their index in the core, shared by every
// screen that lists, searches or links records. Loaded once; after that only
// the rows the store reports changed are read again and put into the index,
// so a save costs the rows it touched, not a new copy and index of all of them.
//
//   const set = await syncedRecords();               // up to date with every change so far
//   set.records[set.index.view({ query: '鸟' }).rows![0].i]
//   set.positionOf('rec.…')                          // -1 once deleted
import { createRecordIndex, type RecordIndex } from '../core/search';
import { activeStore, getRecord, listRecords, onRecordChanges, type StoredRecord } from '../store';

export interface LoadedRecords {
  /**
   * The rows by their position in the index: the live records newest first as
   * loaded, then rows added since. A deleted row keeps its place but is never
   * in an answer.
   */
  records: StoredRecord[];
  index: RecordIndex;
  /** Position of the live record with `id`, or -1. */
  positionOf: (id: string) => number;
}

// Beyond this many changed rows one new load is cheaper than reading each.
const kPatchLimit = 200;

let index: RecordIndex | null = null;
let current: LoadedRecords | null = null;
let pending: Set<string> | 'all' = 'all';
let chain: Promise<unknown> = Promise.resolve();
const followers = new Set<(set: LoadedRecords) => void>();

onRecordChanges((change) => {
  if (pending === 'all') return;
  if (change === 'all' || pending.size + change.length > kPatchLimit) pending = 'all';
  else for (const id of change) pending.add(id);
});

// Positions of the live rows by id; positions never move, so every state of
// the set can share it.
let live = new Map<string, number>();
const positionOf = (id: string) => live.get(id) ?? -1;

async function loadAll(): Promise<LoadedRecords> {
  pending = new Set();
  let records: StoredRecord[];
  try {
    records = await listRecords();
  } catch (e) {
    pending = 'all';
    throw e;
  }
  // Marked for the benchmarks: how long one build of the index takes.
  performance.mark('veydra:index-start');
  if (index) index.load(records);
  else index = createRecordIndex(records);
  performance.measure('veydra:record-index', 'veydra:index-start');
  live = new Map();
  records.forEach((r, i) => {
    if (!live.has(r.id)) live.set(r.id, i);
  });
  return { records, index, positionOf };
}

async function patch(set: LoadedRecords, ids: string[]): Promise<LoadedRecords> {
  const rows = await Promise.all(ids.map((id) => getRecord(id)));
  const records = set.records.slice();
  ids.forEach((id, k) => {
    const row = rows[k];
    if (row) {
      const at = set.index.put(row);
      records[at] = row;
      live.set(id, at);
    } else {
      set.index.remove(id);
      live.delete(id);
    }
  });
  return { records, index: set.index, positionOf };
}

async function sync(opening: boolean): Promise<LoadedRecords> {
  // A browser database may have been written by another tab: a screen that
  // opens reads it again, as it always did.
  if (opening && !activeStore().heldForRun) pending = 'all';
  let next: LoadedRecords;
  if (!current || pending === 'all') next = await loadAll();
  else if (pending.size > 0) {
    const ids = [...pending];
    pending = new Set();
    try {
      next = await patch(current, ids);
    } catch (e) {
      pending = 'all';
      throw e;
    }
  } else return current;
  current = next;
  for (const follow of followers) follow(next);
  return next;
}

/**
 * The records with every change reported so far; `opening` when a screen
 * opens (a browser database is then read again). One sync at a time.
 */
export function syncedRecords({ opening = false }: { opening?: boolean } = {}): Promise<LoadedRecords> {
  const next = chain.then(() => sync(opening));
  chain = next.catch(() => undefined);
  return next;
}

/** Hears every new state of the set, whichever screen brought it up to date. */
export function followRecords(listener: (set: LoadedRecords) => void): () => void {
  followers.add(listener);
  return () => void followers.delete(listener);
}
