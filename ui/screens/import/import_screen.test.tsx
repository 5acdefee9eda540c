// @vitest-environment jsdom
// The import screen driven as a person uses it: pick a file, read the report,
// choose the mode, confirm, import; on the in-memory store and the desktop store.
import { cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { loadCore } from '../../core';
import { DialogProvider } from '../../frame';
import { setPredictionsPort, type PredictionsPort } from '../../exchange';
import { DesktopRecordStore, MemoryRecordStore, activeStore, type StoredRecord } from '../../store';
import { resetActiveStore } from '../../store/active';
import { FakeHost, storedRecord, storeText } from '../../store/testing/fake_host';
import { ImportScreen } from './import_screen';

beforeAll(loadCore);

const NOW = '2026-12-01T08:00:00.000Z';
const stored = (id: string, content: string, more: Partial<StoredRecord> = {}) =>
  storedRecord(id, { content, shu: 1, created_at: NOW, updated_at: NOW, ...more });
const doc = (records: unknown[], extra: object = {}) =>
  JSON.stringify({ format: 'kq-almanac-kb', version: 1, records, ...extra });
const prediction = (id: string) => ({ id, type: 'hk', flat: [1, 2, 3, 4, 5, 6], special: [7], created_at: NOW });

let merged: { ids: string[]; mode: string }[];
const predictions: PredictionsPort = {
  withChoices: () => [],
  merge: (items, mode) => {
    merged.push({ ids: items.map((p) => p.id), mode });
    return { added: items.length, updated: 0, choicesRestored: 0 };
  },
};

beforeEach(() => {
  merged = [];
  setPredictionsPort(predictions);
  resetActiveStore(new MemoryRecordStore());
});
afterEach(() => {
  cleanup();
  setPredictionsPort(null);
  resetActiveStore();
  FakeHost.uninstall();
});

function show(props: Parameters<typeof ImportScreen>[0] = {}) {
  return render(
    <DialogProvider>
      <ImportScreen {...props} />
    </DialogProvider>,
  );
}

function pick(text: string | Uint8Array<ArrayBuffer>, name = 'kq-almanac-20261201-0830.json') {
  const input = document.querySelector('input[type="file"]') as HTMLInputElement;
  fireEvent.change(input, { target: { files: [new File([text], name, { type: 'application/json' })] } });
}

const importButton = () => screen.getByRole('button', { name: /^导入 |正在导入/ }) as HTMLButtonElement;

describe('import screen', () => {
  it('lists the first 8 of 12 errors and says how many more there are', async () => {
    show();
    expect(screen.getByRole('heading', { name: '导入记录' })).toBeTruthy();
    const rows = [{ content: '好的', shu: 1 }, ...Array.from({ length: 12 }, () => ({ content: 'x', shu: 'x' }))];
    pick(doc(rows));
    await screen.findByRole('heading', { name: '检查结果' });
    expect(screen.getByText('kq-almanac-20261201-0830.json')).toBeTruthy();
    expect(screen.getByRole('status').textContent).toBe('共 13 条：可用 1 条，有问题 12 处。');
    const panel = screen.getByRole('region', { name: '不能导入的（12）' });
    const items = within(panel).getAllByRole('listitem');
    expect(items).toHaveLength(9);
    expect(items[0].textContent).toBe('第 2 条 术（数）必须是 0–100 之间的整数。');
    expect(items[8].textContent).toBe('还有 4 处，未全部列出');
    expect(importButton().textContent).toBe('导入 1 条记录');
    expect(importButton().disabled).toBe(false);
  });

  it('a file refused as a whole shows 整个文件 and offers nothing to import', async () => {
    show();
    pick('{"format":"kq-almanac-store","version":1,"records":[],"tags":[]}');
    await screen.findByRole('heading', { name: '检查结果' });
    const panel = screen.getByRole('region', { name: '不能导入的（1）' });
    expect(within(panel).getByRole('listitem').textContent).toBe(
      '整个文件 这不是本应用的导入文件（format 应为「kq-almanac-kb」，实际是「kq-almanac-store」）。',
    );
    expect(importButton().textContent).toBe('导入 0 条记录');
    expect(importButton().disabled).toBe(true);
  });

  it('three predictions and no records can be imported', async () => {
    show();
    pick(doc([], { predictions: [prediction('a'), prediction('b'), prediction('c')] }));
    await screen.findByRole('heading', { name: '检查结果' });
    expect(importButton().textContent).toBe('导入 0 条记录、3 组推算');
    fireEvent.click(importButton());
    await screen.findByRole('heading', { name: '导入完成' });
    expect(screen.getByText('推算：新增 3 组、更新 0 组。')).toBeTruthy();
    expect(merged).toEqual([{ ids: ['a', 'b', 'c'], mode: 'merge' }]);
  });

  it('replace asks first, counting live records only; the summary counts tombstones', async () => {
    await activeStore().putMany([stored('rec.1', '一'), stored('rec.2', '二'), stored('rec.t', '墓', { deleted_at: NOW })]);
    const closed: string[] = [];
    show({ onClose: () => closed.push('close'), onDone: () => closed.push('done') });
    pick(doc([{ id: 'new', content: '新的', shu: 2, tags: ['新标签'] }]));
    await screen.findByRole('heading', { name: '检查结果' });
    fireEvent.click(screen.getByRole('button', { name: /全量覆盖/ }));
    expect(screen.getByRole('button', { name: /全量覆盖/ }).getAttribute('aria-pressed')).toBe('true');

    fireEvent.click(importButton());
    const dialog = await screen.findByRole('dialog');
    expect(within(dialog).getByText('将清空现有 2 条记录、推算和来源选择，且不可恢复。确定全量覆盖？')).toBeTruthy();
    fireEvent.click(within(dialog).getByRole('button', { name: '取消' }));
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect((await activeStore().all()).length).toBe(3);

    fireEvent.click(importButton());
    fireEvent.click(within(await screen.findByRole('dialog')).getByRole('button', { name: '全量覆盖' }));
    await screen.findByRole('heading', { name: '导入完成' });
    expect(screen.getByRole('status').textContent).toBe('清空原有 3 条，导入 1 条。');
    expect(screen.getByText('新建标签 1 个。')).toBeTruthy();
    expect((await activeStore().all()).map((r) => r.id)).toEqual(['new']);
    expect(merged).toEqual([{ ids: [], mode: 'replace' }]);

    fireEvent.click(screen.getByRole('button', { name: '看记录' }));
    fireEvent.click(screen.getByRole('button', { name: '返回' }));
    expect(closed).toEqual(['done', 'close']);
  });

  it('a new file brings the mode back to merge', async () => {
    show();
    pick(doc([{ content: 'a', shu: 1 }]));
    await screen.findByRole('heading', { name: '检查结果' });
    fireEvent.click(screen.getByRole('button', { name: /全量覆盖/ }));
    fireEvent.click(screen.getByRole('button', { name: '换一个文件' }));
    await screen.findByRole('heading', { name: '导入记录' });
    pick(doc([{ content: 'b', shu: 1 }]), 'other.json');
    await screen.findByRole('heading', { name: '检查结果' });
    expect(screen.getByRole('button', { name: /^合并/ }).getAttribute('aria-pressed')).toBe('true');
    expect(screen.getByText('other.json')).toBeTruthy();
  });

  it('a file that is not UTF-8 is refused with the read failure and the step stays', async () => {
    show();
    pick(new Uint8Array([0x7b, 0x22, 0xff, 0x22, 0x7d]));
    const dialog = await screen.findByRole('alertdialog');
    expect(within(dialog).getByText('读取文件失败：文件不是有效的 UTF-8 文本')).toBeTruthy();
    expect(screen.getByRole('heading', { name: '导入记录' })).toBeTruthy();
  });
});

describe('import screen on the desktop', () => {
  let host: FakeHost;
  beforeEach(() => {
    host = new FakeHost().install();
    host.store = storeText([], [], NOW);
    resetActiveStore(new DesktopRecordStore());
  });

  function answerDialogs(path: string, read: () => Promise<unknown>) {
    const store = host.handle.bind(host);
    host.handle = async (command, args) => {
      if (command === 'dialog_open') return path;
      if (command === 'read_text_file') return read();
      return store(command, args);
    };
  }

  it('a file the host cannot read is reported once with its text and the step stays', async () => {
    answerDialogs('/home/a', () => Promise.reject('读取文件失败：Is a directory (os error 21)'));
    show();
    fireEvent.click(screen.getByRole('button', { name: '选择 JSON 文件' }));
    const dialog = await screen.findByRole('alertdialog');
    expect(within(dialog).getByText('读取文件失败：Is a directory (os error 21)')).toBeTruthy();
    expect(screen.getByRole('heading', { name: '导入记录' })).toBeTruthy();
  });

  it('a refused save leaves the busy state and says what happened', async () => {
    answerDialogs('/home/a/in.json', async () => doc([{ content: '新', shu: 1 }]));
    show();
    fireEvent.click(screen.getByRole('button', { name: '选择 JSON 文件' }));
    await screen.findByRole('heading', { name: '检查结果' });
    expect(screen.getByText('in.json')).toBeTruthy();
    host.refusals = ['替换数据文件失败：No space left on device (os error 28)'];
    fireEvent.click(importButton());
    const line = await screen.findByRole('alert');
    expect(line.textContent).toBe(
      '导入没有完成：替换数据文件失败：No space left on device (os error 28)。出错之前已经写入的内容会保留，可以检查后再导入一次。',
    );
    expect(importButton().textContent).toBe('导入 1 条记录');
    expect(importButton().disabled).toBe(false);
    expect(merged).toEqual([]);
  });
});
