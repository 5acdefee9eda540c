// The record and tag operations every screen calls, over the run's store.
// Validation, the row built by a save, the order and the tag naming rule come
// from the core.
//
//   const answer = await saveRecord({ content: '两只鸟', shu: 7 });
//   if (answer.ok) (await listRecords())[0].id === answer.row.id   // newest first
import {
  isTombstone,
  liveOrder,
  newRowId,
  planTagsByName,
  presetRowPositions,
  recordFieldsError,
  sampleRecordRows,
  sampleRecords,
  saveRecordRow,
  softDeletedRow,
} from '../core/records';
import { activeStore } from './active';
import { copyJson, idOf } from './copy';
import {
  RecordWriteError,
  type RecordStore,
  type SaveRecordAnswer,
  type SaveRecordFields,
  type StoredRecord,
  type StoredTag,
} from './types';

/** Live records in the standard order (newest first). */
export async function listRecords(): Promise<StoredRecord[]> {
  const store = activeStore();
  // Rows of other shapes stay in the file as found, out of every screen's way.
  if (store.heldRows) {
    // One copy, of the listed rows only, instead of a copy of every row.
    const held = await store.heldRows();
    return liveOrder(held).map((i) => copyJson(held[i]));
  }
  const rows = await store.all();
  return liveOrder(rows).map((i) => rows[i]);
}

/** The record, or null when it is missing or deleted. */
export async function getRecord(id: string): Promise<StoredRecord | null> {
  const row = await activeStore().get(id);
  return row && !isTombstone(row) ? row : null;
}

/**
 * Creates a record, or edits the one with `id`. Refused input answers ok false
 * with the message and writes nothing; a failed write rejects with the store's error.
 */
export async function saveRecord(fields: SaveRecordFields, id?: string | null): Promise<SaveRecordAnswer> {
  const error = recordFieldsError(fields);
  if (error) return { ok: false, error };
  const nowMs = Date.now();
  const editing = id !== undefined && id !== null;
  const store = activeStore();
  const existing = editing ? await store.get(id) : null;
  const answer = saveRecordRow({
    fields,
    editing,
    existing,
    now: new Date(nowMs).toISOString(),
    newId: editing ? undefined : newRowId('record', nowMs),
  });
  if (!answer.ok) return answer;
  const row = answer.row as StoredRecord;
  try {
    await store.put(row);
  } catch (e) {
    // The desktop store keeps the change in memory: naming the row lets a retry
    // edit it instead of creating it a second time. The browser database undoes
    // a failed write, so there the plain error stands and a retry creates again.
    if (await holdsRow(store, row)) throw new RecordWriteError(e instanceof Error ? e.message : String(e), row);
    throw e;
  }
  return { ok: true, row };
}

async function holdsRow(store: RecordStore, row: StoredRecord): Promise<boolean> {
  const held = await store.get(row.id).catch(() => null);
  return held !== null && JSON.stringify(held) === JSON.stringify(row);
}

export async function softDeleteRecord(id: string): Promise<void> {
  const store = activeStore();
  const row = softDeletedRow(await store.get(id), new Date().toISOString());
  if (!row) {
    // A tombstone that only memory holds (its save was refused) is written now.
    await store.flush();
    return;
  }
  await store.put(row);
}

export async function countRecords(): Promise<number> {
  const store = activeStore();
  return liveOrder(store.heldRows ? await store.heldRows() : await store.all()).length;
}

/** Removes every row, tombstones included. */
export async function clearRecords(): Promise<void> {
  await activeStore().replaceAll([]);
}

/** Removes the preset rows (ids beginning with "stress."); answers how many went. */
export async function removeStressRecords(): Promise<number> {
  const store = activeStore();
  const rows = await store.all();
  const preset = new Set(presetRowPositions(rows.map(idOf)));
  const kept = rows.filter((_, i) => !preset.has(i));
  const dropped = rows.length - kept.length;
  // Nothing to drop may mean a refused removal left the rows only on disk.
  if (dropped > 0) await store.replaceAll(kept);
  else await store.flush();
  return dropped;
}

/** Inserts the nine sample observations into a store without live records; answers 0 or 9. */
export async function loadSampleRecords(): Promise<number> {
  const store = activeStore();
  if (liveOrder(await store.all()).length > 0) {
    await store.flush();
    return 0;
  }
  const nowMs = Date.now();
  const ids = sampleRecords().map(() => newRowId('record', nowMs));
  const rows = sampleRecordRows(nowMs, ids) as StoredRecord[];
  await store.putMany(rows);
  return rows.length;
}

export async function listTags(): Promise<StoredTag[]> {
  return activeStore().allTags();
}

export async function saveTags(tags: readonly StoredTag[]): Promise<void> {
  await activeStore().putTags(tags);
}

/** Each given non-empty trimmed name with its tag id; new names become tags in one write. */
export async function ensureTagsByName(names: readonly string[]): Promise<Map<string, string>> {
  const existing = await listTags();
  const nowMs = Date.now();
  const plan = planTagsByName({
    existing,
    names,
    now: new Date(nowMs).toISOString(),
    newIds: names.map(() => newRowId('tag', nowMs)),
  });
  if (plan.created.length > 0) await saveTags(plan.created as StoredTag[]);
  else await activeStore().flush();
  return new Map(plan.ids);
}

/** Tag id → name, for all tags. */
export async function tagNameMap(): Promise<Map<string, string>> {
  return new Map((await listTags()).map((t) => [t.id, t.name]));
}
