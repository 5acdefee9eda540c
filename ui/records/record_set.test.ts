import { afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { loadCore } from '../core';
import type { ViewRequest } from '../core/search';
import { MemoryRecordStore, clearRecords, saveRecord, softDeleteRecord, type StoredRecord } from '../store';
import { resetActiveStore } from '../store/active';
import { row } from '../store/testing/fake_host';
import { syncedRecords, type LoadedRecords } from './record_set';

beforeAll(loadCore);
let store: MemoryRecordStore;
beforeEach(async () => {
  store = new MemoryRecordStore();
  await store.putMany(
    Array.from(
      { length: 30 },
      (_, k) =>
        row(`rec.${k}`, {
          content: k % 3 === 0 ? `两只鸟 ${k}` : `门口 ${k}`,
          shu: (k % 12) + 1,
          source: k % 2 ? '澳术平码 05' : '澳门 01.05.12.21.33.40.49',
          created_at: `2026-01-${String((k % 28) + 1).padStart(2, '0')}T00:00:00.000Z`,
        }) as StoredRecord,
    ),
  );
  resetActiveStore(store);
});
afterEach(() => resetActiveStore());

const requests: ViewRequest[] = [
  {},
  { mode: 'rows', limit: 100 },
  { query: '鸟' },
  { query: '05 门口', mode: 'rows' },
  { type: 'aomen' },
];

// What the screens are shown, with positions turned into the ids there.
function shown(set: LoadedRecords): unknown {
  const byId = (v: unknown): unknown => {
    if (Array.isArray(v)) return v.map(byId);
    if (v === null || typeof v !== 'object') return v;
    return Object.fromEntries(
      Object.entries(v).map(([k, x]) => [k, k === 'i' && typeof x === 'number' ? set.records[x].id : byId(x)]),
    );
  };
  return requests.map((r) => byId(set.index.view(r)));
}

// A set loaded from nothing but the store as it stands.
async function freshlyLoaded(): Promise<unknown> {
  resetActiveStore(store);
  return shown(await syncedRecords());
}

describe('the shared record set', () => {
  it('after a save puts the saved row in: same index, the other rows not copied, answers as a fresh load', async () => {
    const before = await syncedRecords({ opening: true });
    const rowsBefore = [...before.records];
    const edited = await saveRecord({ content: '改过的鸟', shu: 9 }, 'rec.4');
    const added = await saveRecord({ content: '新的一只鸟', shu: 3 });
    expect(edited.ok && added.ok).toBe(true);
    const after = await syncedRecords();
    expect(after.index).toBe(before.index);
    expect(after.records.length).toBe(rowsBefore.length + 1);
    rowsBefore.forEach((r, i) => {
      if (r.id !== 'rec.4') expect(after.records[i]).toBe(r);
    });
    expect(after.records[after.positionOf('rec.4')].content).toBe('改过的鸟');
    const answered = shown(after);
    expect(answered).toEqual(await freshlyLoaded());
  });

  it('after a delete leaves the row out of every answer and its position gone', async () => {
    const before = await syncedRecords({ opening: true });
    const at = before.positionOf('rec.3');
    expect(at).toBeGreaterThanOrEqual(0);
    await softDeleteRecord('rec.3');
    const after = await syncedRecords();
    expect(after.positionOf('rec.3')).toBe(-1);
    expect(after.index.view({ mode: 'rows', limit: 100 }).rows!.map((f) => f.id)).not.toContain('rec.3');
    const answered = shown(after);
    expect(answered).toEqual(await freshlyLoaded());
  });

  it('after the whole set is replaced reads everything again', async () => {
    await syncedRecords({ opening: true });
    await clearRecords();
    const after = await syncedRecords();
    expect(after.records).toEqual([]);
    expect(after.index.view({}).total).toBe(0);
  });

  it('a store others may write is read again when a screen opens, not only its reported changes', async () => {
    const shared = new MemoryRecordStore() as MemoryRecordStore & { heldForRun: boolean };
    Object.defineProperty(shared, 'heldForRun', { value: false });
    resetActiveStore(shared);
    expect((await syncedRecords({ opening: true })).records).toEqual([]);
    // Written by another tab: no change report reaches this page.
    (shared as unknown as { records: Map<string, StoredRecord> }).records.set('rec.other', row('rec.other') as StoredRecord);
    expect((await syncedRecords({ opening: true })).records.map((r) => r.id)).toEqual(['rec.other']);
  });
});
