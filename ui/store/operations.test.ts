// The record and tag operations behave the same over every back-end.
import { IDBFactory, IDBObjectStore as DatabaseStore } from 'fake-indexeddb';
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import { loadCore } from '../core';
import { isTombstone, recordMessages, sampleRecords } from '../core/records';
import { resetActiveStore } from './active';
import { BrowserRecordStore } from './browser_store';
import { DesktopRecordStore } from './desktop_store';
import { MemoryRecordStore } from './memory_store';
import {
  clearRecords,
  countRecords,
  ensureTagsByName,
  getRecord,
  listRecords,
  listTags,
  loadSampleRecords,
  removeStressRecords,
  saveRecord,
  saveTags,
  softDeleteRecord,
  tagNameMap,
} from './operations';
import { FakeHost, row } from './testing/fake_host';
import { RecordWriteError, type RecordStore, type StoredRecord } from './types';

beforeAll(loadCore);
afterEach(() => {
  FakeHost.uninstall();
  resetActiveStore();
});

const backEnds: { name: string; make: () => RecordStore }[] = [
  { name: 'desktop', make: () => (new FakeHost().install(), new DesktopRecordStore()) },
  { name: 'browser', make: () => new BrowserRecordStore(new IDBFactory(), 'kq-almanac', 'kq-almanac') },
  { name: 'memory', make: () => new MemoryRecordStore() },
];

function use(make: () => RecordStore): RecordStore {
  const s = make();
  resetActiveStore(s);
  return s;
}

// The shared table of `deleted_at` values that the CLI's doctor and list answer too.
const tombstoneCases = (
  JSON.parse(readFileSync(fileURLToPath(new URL('../../core/tests/fixtures/tombstones.json', import.meta.url)), 'utf8')) as {
    cases: { args: { row: Record<string, unknown> }; expected: { ok: true; value: boolean }; note: string }[];
  }
).cases;

const iso = /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/;

describe.each(backEnds)('$name store', ({ make }) => {
  it('creates a record: trimmed, new rec. id, timestamps now, listed newest first', async () => {
    use(make);
    const before = Date.now();
    const a = await saveRecord({
      content: ' 两只鸟 ',
      shu: 7,
      occurred_at: '2026-01-02T12:00:00.000Z',
      occurred_precision: 'day',
    });
    const b = await saveRecord({ content: '三只', shu: 3, occurred_at: '2026-03-02T12:00:00.000Z', occurred_precision: 'day' });
    if (!a.ok || !b.ok) throw new Error('not saved');
    expect(a.row.id).toMatch(/^rec\.[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    expect(a.row).toMatchObject({ content: '两只鸟', source: null, tag_ids: [], deleted_at: null });
    expect(a.row.created_at).toMatch(iso);
    expect(a.row.created_at).toBe(a.row.updated_at);
    expect(Date.parse(a.row.created_at)).toBeGreaterThanOrEqual(before - 1);
    expect((await listRecords()).map((r) => r.id)).toEqual([b.row.id, a.row.id]);
    expect(await getRecord(a.row.id)).toEqual(a.row);
  });

  it.each([
    { fields: { content: '   ', shu: 1 }, key: 'contentEmpty' },
    { fields: { content: '鸟'.repeat(501), shu: 1 }, key: 'contentTooLong' },
    { fields: { content: '鸟', shu: 7.5 }, key: 'shuInvalid' },
    { fields: { content: '鸟', shu: '7' }, key: 'shuInvalid' },
    { fields: { content: '鸟', shu: Number.NaN }, key: 'shuInvalid' },
  ] as const)('refuses bad input with its message and writes nothing ($key)', async ({ fields, key }) => {
    const s = use(make);
    expect(await saveRecord(fields as never)).toEqual({ ok: false, error: recordMessages()[key] });
    expect(await s.all()).toEqual([]);
  });

  it('editing keeps id, creation time, unknown keys and, when not given, tags and source', async () => {
    const s = use(make);
    await s.put(row('rec.1', { tag_ids: ['tag.1'], source: '香术特码 09', source_id: 'src.001' }) as StoredRecord);
    const r = await saveRecord(
      { content: '新', shu: 9, occurred_at: null, occurred_precision: 'day', derivation: null },
      'rec.1',
    );
    if (!r.ok) throw new Error(r.error);
    expect(r.row).toMatchObject({
      id: 'rec.1',
      content: '新',
      shu: 9,
      tag_ids: ['tag.1'],
      source: '香术特码 09',
      source_id: 'src.001',
      created_at: '2026-01-01T00:00:00.000Z',
    });
    expect(r.row.updated_at).not.toBe('2026-01-01T00:00:00.000Z');
    const cleared = await saveRecord({ content: '新', shu: 9, source: null }, 'rec.1');
    expect(cleared.ok && cleared.row.source).toBeNull();
    expect((await getRecord('rec.1'))!.source).toBeNull();
  });

  it('editing a missing or deleted record answers the missing message', async () => {
    const s = use(make);
    await s.put(row('rec.gone', { deleted_at: '2026-02-01T00:00:00.000Z' }) as StoredRecord);
    const missing = { ok: false, error: recordMessages().recordMissing };
    expect(await saveRecord({ content: '鸟', shu: 1 }, 'rec.gone')).toEqual(missing);
    expect(await saveRecord({ content: '鸟', shu: 1 }, 'rec.none')).toEqual(missing);
  });

  it('soft delete keeps a tombstone out of lists, counts and lookups', async () => {
    const s = use(make);
    await s.putMany([row('rec.1'), row('rec.2')] as StoredRecord[]);
    await softDeleteRecord('rec.1');
    const tomb = (await s.get('rec.1'))!;
    expect(tomb.deleted_at).toMatch(iso);
    expect(tomb.updated_at).toBe(tomb.deleted_at);
    expect(await getRecord('rec.1')).toBeNull();
    expect(await countRecords()).toBe(1);
    expect((await listRecords()).map((r) => r.id)).toEqual(['rec.2']);
    await softDeleteRecord('rec.1');
    expect((await s.get('rec.1'))!.deleted_at).toBe(tomb.deleted_at);
  });

  it('lists, counts and looks up records by the shared tombstone table', async () => {
    const store = use(make);
    const rows = tombstoneCases.map((c) => {
      const r: Record<string, unknown> = { ...row(String(c.args.row.id)), ...c.args.row };
      if (!('deleted_at' in c.args.row)) delete r.deleted_at;
      return r as unknown as StoredRecord;
    });
    await store.putMany(rows);
    const live = tombstoneCases.filter((c) => !c.expected.value).map((c) => c.args.row.id);
    expect((await listRecords()).map((r) => r.id).sort()).toEqual([...live].sort());
    expect(await countRecords()).toBe(live.length);
    for (const c of tombstoneCases) {
      expect(isTombstone(c.args.row), c.note).toBe(c.expected.value);
      expect((await getRecord(String(c.args.row.id))) === null, c.note).toBe(c.expected.value);
    }
  });

  it('lists copies of the live rows only: changing a listed row changes neither the store nor the next list', async () => {
    const s = use(make);
    await s.putMany([
      row('rec.old', { created_at: '2026-01-01T00:00:00.000Z', tag_ids: ['tag.1'] }),
      row('rec.dead', { deleted_at: '2026-02-01T00:00:00.000Z' }),
      row('rec.new', { created_at: '2026-03-01T00:00:00.000Z' }),
    ] as StoredRecord[]);
    const listed = await listRecords();
    expect(listed.map((r) => r.id)).toEqual(['rec.new', 'rec.old']);
    listed[1].content = '改过';
    listed[1].tag_ids.push('tag.2');
    expect(await s.get('rec.old')).toMatchObject({ content: '内容 rec.old', tag_ids: ['tag.1'] });
    expect((await listRecords())[1]).toMatchObject({ content: '内容 rec.old', tag_ids: ['tag.1'] });
    if (s.heldRows) {
      // The held rows themselves are untouched and still the store's own.
      const held = await s.heldRows();
      expect(held.find((r) => r.id === 'rec.old')).toMatchObject({ content: '内容 rec.old', tag_ids: ['tag.1'] });
      expect(held).toHaveLength(3);
    }
  });

  it('putMany with two versions of one id stores one row with the later version', async () => {
    const s = use(make);
    await s.putMany([row('rec.1', { content: '先' }), row('rec.2'), row('rec.1', { content: '后' })] as StoredRecord[]);
    const all = await s.all();
    expect(all.filter((r) => r.id === 'rec.1').map((r) => r.content)).toEqual(['后']);
    expect(all).toHaveLength(2);
  });

  it('replaceAll keeps one row per id, the last content', async () => {
    const s = use(make);
    await s.put(row('rec.old') as StoredRecord);
    await s.replaceAll([row('rec.a', { content: '先' }), row('rec.b'), row('rec.a', { content: '后' })] as StoredRecord[]);
    const all = await s.all();
    expect(all.map((r) => [r.id, r.content])).toEqual([
      ['rec.a', '后'],
      ['rec.b', '内容 rec.b'],
    ]);
  });

  it('removes stress rows, tombstones included, and clears everything', async () => {
    const s = use(make);
    await s.putMany([
      row('stress.builtin.0001'),
      row('stress.00001', { deleted_at: '2026-01-01T00:00:00.000Z' }),
      row('rec.mine'),
      row('xstress.1'),
    ] as StoredRecord[]);
    expect(await removeStressRecords()).toBe(2);
    expect((await s.all()).map((r) => r.id).sort()).toEqual(['rec.mine', 'xstress.1']);
    expect(await removeStressRecords()).toBe(0);
    await s.put(row('rec.dead', { deleted_at: '2026-01-01T00:00:00.000Z' }) as StoredRecord);
    await clearRecords();
    expect(await s.all()).toEqual([]);
  });

  it('loads the nine samples into a store holding only tombstones, a minute apart, and not twice', async () => {
    const s = use(make);
    await s.put(row('rec.dead', { deleted_at: '2026-01-01T00:00:00.000Z' }) as StoredRecord);
    expect(await loadSampleRecords()).toBe(9);
    const listed = await listRecords();
    expect(listed.map((r) => [r.content, r.shu])).toEqual(sampleRecords().map((x) => [x.content, x.shu]));
    expect(Date.parse(listed[0].created_at) - Date.parse(listed[8].created_at)).toBe(8 * 60_000);
    expect(listed.every((r) => r.id.startsWith('rec.') && r.occurred_at === null && r.source === null)).toBe(true);
    const first = Date.parse(listed[0].created_at);
    listed.forEach((r, i) => {
      expect(Date.parse(r.created_at)).toBe(first - i * 60_000);
      expect(r).toMatchObject({ updated_at: r.created_at, occurred_precision: 'day', derivation: null, deleted_at: null });
      expect([r.tag_ids, r.symbol_ids, r.gua_ids]).toEqual([[], [], []]);
    });
    expect(new Set(listed.map((r) => r.id)).size).toBe(9);
    expect(await loadSampleRecords()).toBe(0);
    expect(await countRecords()).toBe(9);
  });

  it('ensureTagsByName reuses names and creates at most one tag per new name', async () => {
    use(make);
    await saveTags([{ id: 'tag.old', name: '鸟', color: null, created_at: 'x' }]);
    const map = await ensureTagsByName(['a', '  a ', '', 'b', '鸟']);
    expect([...map.keys()]).toEqual(['a', 'b', '鸟']);
    expect(map.get('鸟')).toBe('tag.old');
    const tags = await listTags();
    expect(tags).toHaveLength(3);
    expect(tags.find((t) => t.name === 'a')).toEqual({
      id: map.get('a'),
      name: 'a',
      color: null,
      created_at: expect.stringMatching(iso),
    });
    const again = await ensureTagsByName(['b']);
    expect(again.get('b')).toBe(map.get('b'));
    expect(await listTags()).toHaveLength(3);
    expect((await tagNameMap()).get(map.get('a')!)).toBe('a');
  });
});

describe('a refused write in the browser database', () => {
  // The database undoes the transaction, so nothing of the create is left to
  // edit: the error is the database's own and a retry creates the record.
  function refuseNextPut(): void {
    const put = DatabaseStore.prototype.put;
    DatabaseStore.prototype.put = function () {
      DatabaseStore.prototype.put = put;
      throw new DOMException('存储空间不足', 'QuotaExceededError');
    };
  }

  it('leaves no row behind and names none, so a retry creates it once', async () => {
    use(() => new BrowserRecordStore(new IDBFactory(), 'kq-almanac', 'kq-almanac'));
    await listRecords();
    refuseNextPut();
    const failure = await saveRecord({ content: '一只鸟', shu: 5 }).catch((e: unknown) => e);
    expect(failure).toBeInstanceOf(Error);
    expect(failure).not.toBeInstanceOf(RecordWriteError);
    expect((failure as Error).message).toBe('存储空间不足');
    expect(await listRecords()).toEqual([]);
    const retried = await saveRecord({ content: '一只鸟', shu: 5 });
    expect(retried.ok).toBe(true);
    expect((await listRecords()).map((r) => r.content)).toEqual(['一只鸟']);
  });

  it('a refused edit keeps the stored row as it was', async () => {
    const s = use(() => new BrowserRecordStore(new IDBFactory(), 'kq-almanac', 'kq-almanac'));
    await s.put(row('rec.1', { content: '旧' }) as StoredRecord);
    refuseNextPut();
    const failure = await saveRecord({ content: '新', shu: 1 }, 'rec.1').catch((e: unknown) => e);
    expect(failure).not.toBeInstanceOf(RecordWriteError);
    expect((await getRecord('rec.1'))!.content).toBe('旧');
  });
});
