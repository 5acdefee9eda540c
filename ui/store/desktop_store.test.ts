import { afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { loadCore } from '../core';
import { resetActiveStore } from './active';
import { repairDayPrecision } from '../startup/repair';
import { DesktopRecordStore, dismissStoreNotice, onStoreNotice } from './desktop_store';
import {
  ensureTagsByName,
  getRecord,
  listRecords,
  loadSampleRecords,
  removeStressRecords,
  saveRecord,
  softDeleteRecord,
} from './operations';
import { FakeHost, row, storeText } from './testing/fake_host';
import { RecordWriteError, type StoredRecord } from './types';

beforeAll(loadCore);

let host: FakeHost;
let store: DesktopRecordStore;
beforeEach(() => {
  host = new FakeHost().install();
  store = new DesktopRecordStore();
  resetActiveStore(store);
});
afterEach(() => {
  FakeHost.uninstall();
  resetActiveStore();
});

const valid = storeText([row('rec.backup')]);
const otherFormat = JSON.stringify({ format: 'kq-almanac-kb', version: 1, records: [], tags: [] });

describe('loading the store file', () => {
  it.each([
    { note: 'store "{" and a valid backup: the backup, silently', store: '{', backup: valid, ids: ['rec.backup'] },
    { note: 'store missing, backup usable', store: null, backup: valid, ids: ['rec.backup'] },
    { note: 'store empty, backup usable', store: '', backup: valid, ids: ['rec.backup'] },
    { note: 'both missing: a fresh document', store: null, backup: null, ids: [] },
    { note: 'store "{" and no backup', store: '{', backup: null, error: '桌面数据文件 不是有效的 JSON' },
    { note: 'another format, backup "{"', store: otherFormat, backup: '{', error: '桌面数据文件 不是Veydra的桌面数据文件' },
    { note: 'store missing, backup empty', store: null, backup: '', error: '桌面数据文件与备份都无法使用' },
    { note: 'store missing, backup of another format', store: null, backup: otherFormat, error: '桌面数据文件与备份都无法使用' },
  ])('$note', async ({ store: s, backup, ids, error }) => {
    host.store = s;
    host.backup = backup;
    if (error) {
      await expect(store.all()).rejects.toThrow(error);
      // The failure is kept: the files are not read again.
      await expect(store.get('x')).rejects.toThrow(error);
      expect(host.log.filter((c) => c === 'load_store')).toHaveLength(1);
    } else {
      expect((await store.all()).map((r) => r.id)).toEqual(ids);
    }
    expect(host.saved).toEqual([]);
  });

  it('fails every operation with the host text when load_store fails', async () => {
    host.loadError = '读取 /data/store.json 失败：Permission denied (os error 13)';
    await expect(store.all()).rejects.toThrow('读取 /data/store.json 失败：Permission denied (os error 13)');
    await expect(saveRecord({ content: '鸟', shu: 1 })).rejects.toThrow('Permission denied');
    expect(host.log).toEqual(['load_store']);
  });

  it.each([
    { note: 'store missing', store: null, situation: '数据文件 store.json 不存在' },
    { note: 'store empty', store: '', situation: '数据文件 store.json 是空的' },
  ])(
    '$note and a backup the host cannot read: stops naming both files, never saving over it',
    async ({ store: s, situation }) => {
      host.store = s;
      host.backupError = '读取 /data/store.json.bak 失败：Is a directory (os error 21)';
      const expected = `桌面数据文件与备份都无法使用：${situation}；读取 /data/store.json.bak 失败：Is a directory (os error 21)`;
      await expect(store.all()).rejects.toThrow(expected);
      await expect(saveRecord({ content: '鸟', shu: 1 })).rejects.toThrow(expected);
      expect(host.saved).toEqual([]);
    },
  );

  const deep = (n: number) => '['.repeat(n) + ']'.repeat(n);
  const newer = JSON.stringify({ format: 'kq-almanac-store', version: 2, records: [row('rec.new')], tags: [] });
  it.each([
    {
      note: "a newer program's store beside a good backup is refused, not passed over",
      store: newer,
      backup: valid,
      error: '桌面数据文件 来自更新版本的 Veydra（version 2），这个版本打不开它。文件没有被改动；请用新版本的 Veydra 打开。',
    },
    {
      note: "no store and a newer program's backup",
      store: null,
      backup: newer,
      error: '桌面数据备份 来自更新版本的 Veydra（version 2），这个版本打不开它。文件没有被改动；请用新版本的 Veydra 打开。',
    },
    {
      note: 'an array nested 100,000 deep beside a good backup: the backup',
      store: deep(100000),
      backup: valid,
      ids: ['rec.backup'],
    },
    {
      note: 'an array nested 100,000 deep alone',
      store: deep(100000),
      backup: null,
      error: '桌面数据文件 里的内容嵌套太深（超过 512 层），程序读不了',
    },
    {
      note: 'one member nested 100,000 deep beside a good backup: the backup',
      store: `{"format":"kq-almanac-store","version":1,"records":[{"id":"rec.deep","x":${deep(100000)}}],"tags":[]}`,
      backup: valid,
      ids: ['rec.backup'],
    },
    {
      note: 'a member nested 100,000 deep alone',
      store: `{"format":"kq-almanac-store","version":1,"records":[{"id":"a","x":${deep(100000)}}],"tags":[]}`,
      backup: null,
      error: '桌面数据文件 里的内容嵌套太深（超过 512 层），程序读不了',
    },
    {
      // The document, the list and the row are three levels; 509 more make the 512 allowed.
      note: 'a member nested to exactly 512 levels in all opens',
      store: `{"format":"kq-almanac-store","version":1,"records":[{"id":"rec.edge","x":${deep(509)}}],"tags":[]}`,
      backup: null,
      ids: ['rec.edge'],
    },
    {
      note: 'a member nested one level more than 512 alone',
      store: `{"format":"kq-almanac-store","version":1,"records":[{"id":"rec.edge","x":{"y":${deep(509)}}}],"tags":[]}`,
      backup: null,
      error: '桌面数据文件 里的内容嵌套太深（超过 512 层），程序读不了',
    },
    {
      note: 'a lone surrogate escape, as JSON.stringify writes it, opens',
      store: storeText([row('rec.half', { content: '鸟\ud800' })]),
      backup: null,
      ids: ['rec.half'],
    },
    {
      note: 'a number beyond double range opens',
      store: storeText([]).replace('"records":[]', '"records":[{"id":"rec.big","shu":1e400}]'),
      backup: null,
      ids: ['rec.big'],
    },
  ])('$note', async ({ store: s, backup, ids, error }) => {
    host.store = s;
    host.backup = backup;
    if (error) await expect(store.all()).rejects.toThrow(error);
    else expect((await store.all()).map((r) => r.id)).toEqual(ids);
    expect(host.saved).toEqual([]);
  });

  it('reads the backup only when the store file is unusable', async () => {
    host.store = valid;
    await store.all();
    expect(host.log).toEqual(['load_store']);
  });

  it('loads once for callers that arrive together', async () => {
    host.store = valid;
    await Promise.all([store.all(), store.get('rec.backup'), store.allTags()]);
    expect(host.log).toEqual(['load_store']);
  });

  it.each([
    { note: 'not JSON', damaged: '{"records":[{"id":"rec.newest"' },
    { note: 'JSON of another shape', damaged: otherFormat },
  ])(
    'after falling back from a store that is $note, keeps it aside before the first save and says so once',
    async ({ damaged }) => {
      host.store = damaged;
      host.backup = valid;
      const told: string[] = [];
      const stop = onStoreNotice((t) => t !== null && told.push(t));
      await saveRecord({ content: '新', shu: 3 });
      await saveRecord({ content: '再', shu: 4 });
      stop();
      dismissStoreNotice();
      expect(host.keptAside).toEqual([damaged]);
      expect(host.log.filter((c) => c === 'set_aside_store' || c === 'save_store')).toEqual([
        'set_aside_store',
        'save_store',
        'save_store',
      ]);
      expect(told).toEqual(['数据文件 store.json 用不了，已原样保留为 /data/store.json.damaged-1；现在用的是备份里的数据。']);
      const written = JSON.parse(host.store!);
      expect(written.records.map((r: StoredRecord) => r.id)[0]).toBe('rec.backup');
      expect(written.records).toHaveLength(3);
      // The backup never held the damaged file.
      expect(host.backup).not.toBe(damaged);
    },
  );

  it('an empty store file beside a good backup is not kept aside: there is nothing in it', async () => {
    host.store = '';
    host.backup = valid;
    await saveRecord({ content: '新', shu: 3 });
    expect(host.keptAside).toEqual([]);
  });

  it('a refused set-aside fails the save and leaves the damaged file in place; the next save tries again', async () => {
    host.store = '{';
    host.backup = valid;
    const realHandle = host.handle.bind(host);
    let refuse = true;
    host.handle = async (command, args) => {
      if (command === 'set_aside_store' && refuse) {
        refuse = false;
        host.log.push(command);
        throw '保留损坏的数据文件失败：Permission denied (os error 13)';
      }
      return realHandle(command, args);
    };
    await expect(saveRecord({ content: '新', shu: 3 })).rejects.toThrow(
      '保留损坏的数据文件失败：Permission denied (os error 13)',
    );
    expect(host.store).toBe('{');
    expect(host.saved).toEqual([]);
    await saveRecord({ content: '再', shu: 4 });
    expect(host.keptAside).toEqual(['{']);
    expect(JSON.parse(host.store!).records).toHaveLength(3);
  });

  it('rows of any shape neither break the list nor multiply when the start-up repair writes', async () => {
    host.store = storeText([
      null,
      { ...row('x'), id: 1, occurred_at: '2026-05-01T16:00:00.000Z' },
      row('rec.a', { occurred_at: '2026-05-01T16:00:00.000Z' }),
      [1, 2],
      'text',
    ]);
    expect((await listRecords()).map((r) => r.id)).toEqual(['rec.a']);
    expect(await repairDayPrecision()).toBe(1);
    const rows = JSON.parse(host.store!).records;
    expect(rows).toHaveLength(5);
    expect(rows[0]).toBeNull();
    expect(rows[1].id).toBe(1);
    expect(rows[1].occurred_at).toBe('2026-05-01T16:00:00.000Z');
    expect(rows[2].occurred_at).not.toBe('2026-05-01T16:00:00.000Z');
  });
});

describe('saving', () => {
  it('a content holding half of a surrogate pair still saves as JSON the host accepts', async () => {
    // A text field cut by a UTF-16 length limit can end in a lone surrogate;
    // JSON.stringify would write it as an escape that strict parsers refuse,
    // and every later save of the run would be refused with it.
    const answer = await saveRecord({ content: '两只鸟\uD83D', source: '澳门\uDE00 特码05', shu: 5 });
    expect(answer.ok).toBe(true);
    const saved = host.saved.at(-1)!;
    expect(saved).not.toMatch(/\\ud[89ab][0-9a-f]{2}(?!\\ud[c-f])/i);
    expect(saved).not.toMatch(/(?<!\\ud[89ab][0-9a-f]{2})\\ud[c-f][0-9a-f]{2}/i);
    expect(JSON.parse(saved).records[0].content).toBe('两只鸟\uFFFD');
  });

  it('two saves issued together: both rows reach the host, the second save after the first answered', async () => {
    const [a, b] = await Promise.all([saveRecord({ content: '一', shu: 1 }), saveRecord({ content: '二', shu: 2 })]);
    expect(a.ok && b.ok).toBe(true);
    expect(host.log.filter((l) => l.startsWith('save '))).toEqual(['save 1 start', 'save 1 done', 'save 2 start', 'save 2 done']);
    expect(host.maxInFlight).toBe(1);
    const first = JSON.parse(host.saved[0]).records.map((r: StoredRecord) => r.content);
    const last = JSON.parse(host.saved[1]).records.map((r: StoredRecord) => r.content);
    // Each save carries the document as of its own change.
    expect(first).toEqual(['一']);
    expect(last).toEqual(['一', '二']);
  });

  it('a refused save fails its operation with the host text; later saves still run and carry the change', async () => {
    host.refusals = ['替换数据文件失败：No space left on device (os error 28)'];
    const first = saveRecord({ content: '一', shu: 1 });
    const second = saveRecord({ content: '二', shu: 2 });
    await expect(first).rejects.toThrow('替换数据文件失败：No space left on device (os error 28)');
    await expect(second).resolves.toMatchObject({ ok: true });
    expect(host.log.filter((l) => l.startsWith('save '))).toEqual([
      'save 1 start',
      'save 1 refused',
      'save 2 start',
      'save 2 done',
    ]);
    // The refused change stayed in memory and reached the disk with the next save.
    expect(JSON.parse(host.store!).records.map((r: StoredRecord) => r.content)).toEqual(['一', '二']);
    expect((await listRecords()).map((r) => r.content).sort()).toEqual(['一', '二']);
  });

  it('sends exactly the compact JSON of the whole document, keys in order, unknown keys kept', async () => {
    host.store = storeText(
      [row('stress.builtin.0001', { source_id: 'src.001', source: '澳术平码 05' }), { odd: 'row without id' }, 42],
      [{ id: 'tag.1', name: '鸟', color: null, created_at: 'x', extra: [1] }],
      '2025-01-01T00:00:00.000Z',
    );
    await store.putTags([{ id: 'tag.2', name: '兽', color: null, created_at: 'y' }]);
    const r = await saveRecord({ content: '编辑', shu: 9 }, 'stress.builtin.0001');
    expect(r.ok).toBe(true);
    const text = host.saved.at(-1)!;
    const parsed = JSON.parse(text);
    expect(Object.keys(parsed)).toEqual(['format', 'version', 'records', 'tags', 'updated_at']);
    const expected = JSON.stringify({
      format: 'kq-almanac-store',
      version: 1,
      records: await store.all(),
      tags: await store.allTags(),
      updated_at: parsed.updated_at,
    });
    expect(text).toBe(expected);
    expect(parsed.updated_at).not.toBe('2025-01-01T00:00:00.000Z');
    expect(Object.keys(parsed.records[0])).toContain('source_id');
    expect(parsed.records[0].source_id).toBe('src.001');
    expect(parsed.records[0].source).toBe('澳术平码 05');
    expect(parsed.records.slice(1)).toEqual([{ odd: 'row without id' }, 42]);
  });

  it('hands out copies: changing a returned row changes nothing stored', async () => {
    host.store = storeText([row('rec.1', { tag_ids: ['tag.1'] })]);
    const got = (await store.get('rec.1'))!;
    got.content = 'changed';
    got.tag_ids.push('tag.2');
    const listed = await store.all();
    listed[0].tag_ids.length = 0;
    const input = row('rec.2') as StoredRecord;
    await store.put(input);
    input.content = 'changed too';
    expect(await store.get('rec.1')).toMatchObject({ content: '内容 rec.1', tag_ids: ['tag.1'] });
    expect((await store.get('rec.2'))!.content).toBe('内容 rec.2');
  });

  it('soft-deleting a deleted record writes nothing', async () => {
    host.store = storeText([row('rec.1', { deleted_at: '2026-02-01T00:00:00.000Z' })]);
    await softDeleteRecord('rec.1');
    await softDeleteRecord('rec.missing');
    expect(host.saved).toEqual([]);
    expect(await getRecord('rec.1')).toBeNull();
  });

  it('retrying a delete whose save was refused writes the tombstone', async () => {
    host.store = storeText([row('rec.1')]);
    host.refusals = ['替换数据文件失败：No space left on device (os error 28)'];
    await expect(softDeleteRecord('rec.1')).rejects.toThrow('No space left on device');
    expect(JSON.parse(host.store!).records[0].deleted_at).toBeNull();
    await softDeleteRecord('rec.1');
    expect(JSON.parse(host.store!).records[0].deleted_at).toEqual(expect.any(String));
    // Once disk and memory agree, a repeated delete writes nothing again.
    const saves = host.saved.length;
    await softDeleteRecord('rec.1');
    expect(host.saved).toHaveLength(saves);
  });

  // Each of these finds nothing left to change on a retry, because memory
  // already holds the refused change; the retry must still write it.
  it.each([
    {
      note: 'removing stress rows',
      rows: [row('stress.00001'), row('rec.1')],
      run: () => removeStressRecords(),
      onDisk: (doc: { records: StoredRecord[] }) => doc.records.map((r) => r.id).join() === 'rec.1',
    },
    {
      note: 'naming tags',
      rows: [],
      run: () => ensureTagsByName(['鸟']),
      onDisk: (doc: { tags: { name: string }[] }) => doc.tags.map((t) => t.name).join() === '鸟',
    },
    {
      note: 'loading the samples',
      rows: [],
      run: () => loadSampleRecords(),
      onDisk: (doc: { records: StoredRecord[] }) => doc.records.length === 9,
    },
  ])('retrying $note after a refused save writes the change', async ({ rows, run, onDisk }) => {
    host.store = storeText(rows);
    host.refusals = ['替换数据文件失败：No space left on device (os error 28)'];
    await expect(run()).rejects.toThrow('No space left on device');
    expect(onDisk(JSON.parse(host.store!))).toBe(false);
    await run();
    expect(onDisk(JSON.parse(host.store!))).toBe(true);
    const saves = host.saved.length;
    await run();
    expect(host.saved).toHaveLength(saves);
  });

  it('a refused create names the row it left in memory, so a retry can edit it', async () => {
    host.refusals = ['替换数据文件失败：No space left on device (os error 28)'];
    const failure = await saveRecord({ content: '一只鸟', shu: 5 }).catch((e: unknown) => e);
    expect(failure).toBeInstanceOf(RecordWriteError);
    const kept = (failure as RecordWriteError).row;
    expect((failure as Error).message).toBe('替换数据文件失败：No space left on device (os error 28)');
    expect(await getRecord(kept.id)).toEqual(kept);
    const retried = await saveRecord({ content: '一只鸟', shu: 5 }, kept.id);
    expect(retried.ok).toBe(true);
    expect(JSON.parse(host.store!).records.map((r: StoredRecord) => r.id)).toEqual([kept.id]);
  });

  it('new tag names and the nine samples each cost one save', async () => {
    await ensureTagsByName(['鸟', ' 白鹭 ', '鸟', '']);
    expect(host.saved).toHaveLength(1);
    expect(JSON.parse(host.store!).tags.map((t: { name: string }) => t.name)).toEqual(['鸟', '白鹭']);
    await loadSampleRecords();
    expect(host.saved).toHaveLength(2);
    expect(JSON.parse(host.store!).records).toHaveLength(9);
  });

  it('an empty putMany or putTags writes nothing, replaceAll always writes', async () => {
    await store.putMany([]);
    await store.putTags([]);
    expect(host.saved).toEqual([]);
    await store.replaceAll([]);
    expect(host.saved).toHaveLength(1);
  });
});
