// Applying plans, exporting and the desktop file dialogs, on the desktop store
// over a stand-in host and on the in-memory store, with the real WebAssembly core.
import { afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { loadCore } from '../core';
import { parseImportText, type ImportPlan } from '../core/exchange';
import { DesktopRecordStore, MemoryRecordStore, type StoredRecord } from '../store';
import { resetActiveStore } from '../store/active';
import { FakeHost, storedRecord, storeText } from '../store/testing/fake_host';
import { applyImport } from './apply_import';
import { exportDocument, exportFileName, saveExportFile, shareUnsupported } from './export_file';
import { fileNameOf, openTextFileWithDialog, saveTextFileWithDialog } from './file_dialogs';
import { predictionsPort, setPredictionsPort, type PredictionsPort } from './predictions_port';

beforeAll(loadCore);

// The host's store commands from FakeHost, plus scripted dialogs and user files.
class DialogHost extends FakeHost {
  dialogAnswers: unknown[] = [];
  files = new Map<string, string>();
  readErrors = new Map<string, string>();
  dialogs: Record<string, unknown>[] = [];
  override async handle(command: string, args: Record<string, unknown>): Promise<unknown> {
    if (command === 'dialog_open' || command === 'dialog_save') {
      this.dialogs.push({ command, ...args });
      return this.dialogAnswers.shift() ?? null;
    }
    if (command === 'read_text_file') {
      const path = String(args.path);
      if (this.readErrors.has(path)) throw this.readErrors.get(path);
      return this.files.get(path) ?? Promise.reject('读取文件失败：No such file or directory (os error 2)');
    }
    if (command === 'write_text_file') {
      this.files.set(String(args.path), String(args.text));
      return null;
    }
    return super.handle(command, args);
  }
}

// Predictions kept in memory: what the import merged, and what export lists.
class MemoryPredictions implements PredictionsPort {
  merges: { ids: string[]; mode: string }[] = [];
  constructor(private readonly listed: ReturnType<PredictionsPort['withChoices']> = []) {}
  withChoices() {
    return this.listed;
  }
  merge(items: Parameters<PredictionsPort['merge']>[0], mode: Parameters<PredictionsPort['merge']>[1]) {
    this.merges.push({ ids: items.map((p) => p.id), mode });
    return { added: items.length, updated: 0, choicesRestored: 0 };
  }
}

const NOW = '2026-12-01T08:00:00.000Z';
const plan = (doc: object): ImportPlan => parseImportText(JSON.stringify(doc), null, NOW);
const file = (records: object[], extra: object = {}) => ({ format: 'kq-almanac-kb', version: 1, records, ...extra });
const stored = (id: string, content: string, shu: number, more: Partial<StoredRecord> = {}) =>
  storedRecord(id, { content, shu, created_at: NOW, updated_at: NOW, ...more });
const P1 = { id: 'pred.a', type: 'hk', flat: [1, 2, 3, 4, 5, 6], special: [7], created_at: NOW };

let host: DialogHost;
let predictions: MemoryPredictions;
beforeEach(() => {
  host = new DialogHost().install() as DialogHost;
  resetActiveStore(new DesktopRecordStore());
  predictions = new MemoryPredictions();
  setPredictionsPort(predictions);
});
afterEach(() => {
  FakeHost.uninstall();
  resetActiveStore();
  setPredictionsPort(null);
});

const onDisk = () => (host.store === null ? { records: [], tags: [] } : JSON.parse(host.store));

describe('applyImport on the desktop store', () => {
  it('merge: tags by name, records in one save, predictions in the same mode', async () => {
    host.store = storeText([stored('rec.old', '旧的', 3)], [{ id: 'tag.1', name: '鸟', color: null, created_at: NOW }], NOW);
    const result = await applyImport(
      plan(
        file(
          [
            { id: 'rec.old', content: '旧的', shu: 3 },
            { content: '新的', shu: 4, tags: ['鸟', '门口', '门口'], symbols: ['马'], guas: ['乾'] },
          ],
          { predictions: [P1] },
        ),
      ),
      'merge',
    );
    expect(result.plan.summary).toBe('新增 1 条 · 更新 0 条 · 未变 1 条 · 保留原有 1 条（导入后共 2 条）。');
    expect(result.tagsCreated).toBe(1);
    expect(result.predictionsAdded).toBe(1);
    expect(predictions.merges).toEqual([{ ids: ['pred.a'], mode: 'merge' }]);
    const disk = onDisk();
    const added = disk.records[1];
    expect(added).toMatchObject({
      content: '新的',
      shu: 4,
      symbol_ids: ['sym.028'],
      gua_ids: ['ba.qian'],
      created_at: added.updated_at,
    });
    expect(added.id).toMatch(/^rec\.[0-9a-f-]{36}$/);
    const gate = disk.tags.find((t: { name: string }) => t.name === '门口');
    expect(added.tag_ids).toEqual(['tag.1', gate.id]);
    // One save for the tags, one for the records.
    expect(host.saved).toHaveLength(2);
  });

  it('merge of nothing new writes no records', async () => {
    host.store = storeText([stored('rec.a', 'a', 1)], [], NOW);
    const result = await applyImport(plan(file([{ id: 'rec.a', content: 'a', shu: 1 }])), 'merge');
    expect(result.plan.unchanged).toBe(1);
    expect(host.saved).toHaveLength(0);
  });

  it('replace: the record set becomes the file, tags stay, predictions are replaced even when the file has none', async () => {
    host.store = storeText(
      [stored('rec.a', 'a', 1), stored('rec.t', 't', 2, { deleted_at: NOW })],
      [{ id: 'tag.1', name: '鸟', color: null, created_at: NOW }],
      NOW,
    );
    const result = await applyImport(
      plan(
        file([
          { id: 'x', content: '一', shu: 1 },
          { id: 'x', content: '二', shu: 2 },
        ]),
      ),
      'replace',
    );
    expect(result.plan.summary).toBe('清空原有 2 条，导入 2 条。');
    const disk = onDisk();
    expect(disk.records.map((r: StoredRecord) => [r.id, r.content])).toEqual([['x', '二']]);
    expect(disk.tags.map((t: { id: string }) => t.id)).toEqual(['tag.1']);
    expect(predictions.merges).toEqual([{ ids: [], mode: 'replace' }]);
  });

  it('a refused record save stops the import: tags written before stay, predictions are not merged', async () => {
    host.store = JSON.stringify({ format: 'kq-almanac-store', version: 1, updated_at: NOW, records: [], tags: [] });
    host.refusals = [null, '替换数据文件失败：No space left on device (os error 28)'];
    await expect(
      applyImport(plan(file([{ content: '新', shu: 1, tags: ['新标签'] }], { predictions: [P1] })), 'merge'),
    ).rejects.toThrow('替换数据文件失败：No space left on device (os error 28)');
    const disk = onDisk();
    expect(disk.tags.map((t: { name: string }) => t.name)).toEqual(['新标签']);
    expect(disk.records).toEqual([]);
    expect(predictions.merges).toEqual([]);
  });
});

describe('export', () => {
  it.each([
    ['kq-almanac', new Date(2026, 0, 5, 7, 3), 'kq-almanac-20260105-0703.json'],
    ['kq-almanac-backup', new Date(2026, 11, 31, 23, 59), 'kq-almanac-backup-20261231-2359.json'],
  ])('file name %s at %s', (prefix, at, name) => {
    expect(exportFileName(prefix, at)).toBe(name);
  });

  it('export → replace into an empty store → export again gives the same document but exported_at', async () => {
    resetActiveStore(new MemoryRecordStore());
    const listed = [{ ...P1, choices: { 'flat-0': 'rec.a' } }];
    setPredictionsPort(new MemoryPredictions(listed));
    const source = new MemoryRecordStore();
    resetActiveStore(source);
    await source.putTags([{ id: 'tag.1', name: '鸟', color: null, created_at: NOW }]);
    await source.putMany([
      stored('rec.a', '门口两只喜鹊', 12, {
        source: '澳术平码 12',
        tag_ids: ['tag.1', 'tag.gone'],
        symbol_ids: ['sym.001'],
        gua_ids: ['hx.0003'],
        occurred_at: '2026-10-24T12:00:00.000Z',
        derivation: '数了两遍',
      }),
      stored('rec.b', '楼顶', 1, {
        source: '澳术平码 12',
        occurred_at: '2026-10-24T00:31:00.000Z',
        occurred_precision: 'minute',
      }),
      stored('rec.c', '删掉的', 100, { deleted_at: '2026-11-01T00:00:00.000Z' }),
    ]);
    const first = await exportDocument(new Date('2026-12-01T08:00:00.000Z'));
    expect(first.predictions).toEqual(listed);

    resetActiveStore(new MemoryRecordStore());
    const text = JSON.stringify(first, null, 2);
    const result = await applyImport(parseImportText(text, null, NOW), 'replace');
    expect(result.plan.summary).toBe('清空原有 0 条，导入 3 条。');
    const second = await exportDocument(new Date('2026-12-02T00:00:00.000Z'));
    expect({ ...second, exported_at: first.exported_at }).toEqual(first);

    const again = await applyImport(parseImportText(JSON.stringify(second), null, NOW), 'merge');
    expect(again.plan.summary).toBe('新增 0 条 · 更新 0 条 · 未变 3 条 · 保留原有 3 条（导入后共 3 条）。');
  });

  it('on the desktop saves through the save dialog and answers the file name; a cancelled dialog answers null', async () => {
    host.dialogAnswers = ['/home/a/out.json', null];
    const at = new Date(2026, 11, 1, 8, 30);
    expect(await saveExportFile({ a: [1] }, 'kq-almanac', at)).toBe('kq-almanac-20261201-0830.json');
    expect(host.files.get('/home/a/out.json')).toBe('{\n  "a": [\n    1\n  ]\n}');
    expect(host.dialogs[0]).toEqual({
      command: 'dialog_save',
      title: '导出记录',
      defaultName: 'kq-almanac-20261201-0830.json',
      filters: [{ name: 'Veydra JSON', extensions: ['json'] }],
    });
    expect(await saveExportFile({}, 'kq-almanac', at)).toBeNull();
  });

  it('a write the host refuses fails with its text', async () => {
    host.dialogAnswers = ['/nope/out.json'];
    const refusing = host.handle.bind(host);
    host.handle = async (c, a) =>
      c === 'write_text_file' ? Promise.reject('写入文件失败：Permission denied (os error 13)') : refusing(c, a);
    await expect(saveTextFileWithDialog('x.json', '{}')).rejects.toThrow('写入文件失败：Permission denied (os error 13)');
  });

  it('on a phone writes the cache file and opens the share sheet, or says it cannot share', async () => {
    FakeHost.uninstall();
    const shared: unknown[] = [];
    let canShare = true;
    (globalThis as { __veydraPhone?: unknown }).__veydraPhone = {
      writeCacheFile: async (name: string, text: string) => `file:///cache/${name}#${text.length}`,
      canShareFiles: async () => canShare,
      share: async (o: unknown) => void shared.push(o),
    };
    try {
      const at = new Date(2026, 11, 1, 8, 30);
      expect(await saveExportFile({ a: 1 }, 'kq-almanac', at)).toBe('kq-almanac-20261201-0830.json');
      expect(shared).toEqual([
        {
          title: 'kq-almanac-20261201-0830.json',
          url: 'file:///cache/kq-almanac-20261201-0830.json#12',
          dialogTitle: '导出记录',
        },
      ]);
      canShare = false;
      await expect(saveExportFile({ a: 1 }, 'kq-almanac', at)).rejects.toThrow(shareUnsupported);
    } finally {
      delete (globalThis as { __veydraPhone?: unknown }).__veydraPhone;
    }
  });
});

describe('openTextFileWithDialog', () => {
  it('reads the chosen file and names it by its last part', async () => {
    host.files.set('/home/a/导出.json', '{"x":1}');
    host.dialogAnswers = ['/home/a/导出.json'];
    expect(await openTextFileWithDialog()).toEqual({ path: '/home/a/导出.json', name: '导出.json', text: '{"x":1}' });
    expect(host.dialogs[0]).toEqual({
      command: 'dialog_open',
      title: '选择导入文件',
      filters: [{ name: 'Veydra JSON', extensions: ['json'] }],
    });
  });

  it.each([[null], [['/a.json', '/b.json']], [[]]])('answers null for the dialog answer %j', async (answer) => {
    host.dialogAnswers = [answer];
    expect(await openTextFileWithDialog()).toBeNull();
  });

  it('passes the host read error on', async () => {
    host.dialogAnswers = ['/etc'];
    host.readErrors.set('/etc', '读取文件失败：Is a directory (os error 21)');
    await expect(openTextFileWithDialog()).rejects.toThrow('读取文件失败：Is a directory (os error 21)');
  });

  it('answers null at once outside the desktop host', async () => {
    FakeHost.uninstall();
    expect(await openTextFileWithDialog()).toBeNull();
    expect(await saveTextFileWithDialog('a.json', '{}')).toBeNull();
  });

  it.each([
    ['/home/a/b.json', 'b.json'],
    ['C:\\Users\\a\\b.json', 'b.json'],
    ['C:\\Users\\a/混合\\c.json', 'c.json'],
    ['/home/a/', '/home/a/'],
    ['plain.json', 'plain.json'],
  ])('fileNameOf(%j) is %j', (path, name) => {
    expect(fileNameOf(path)).toBe(name);
  });
});

describe('predictions in the local key store', () => {
  it('merge writes both documents and export lists them with choices', () => {
    setPredictionsPort(null);
    const port = predictionsPort();
    expect(port.merge([{ ...P1, choices: { 'flat-0': 'rec.a' } }], 'replace')).toEqual({
      added: 1,
      updated: 0,
      choicesRestored: 1,
    });
    expect(port.withChoices()).toEqual([{ ...P1, choices: { 'flat-0': 'rec.a' } }]);
    expect(port.merge([], 'replace')).toEqual({ added: 0, updated: 0, choicesRestored: 0 });
    expect(port.withChoices()).toEqual([]);
  });
});
