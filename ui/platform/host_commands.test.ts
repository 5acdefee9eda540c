// The typed host commands: the command and arguments each sends over the
// bridge, and how each reads the host's answer.
import { afterEach, describe, expect, it } from 'vitest';
import type { HostBridge } from './host';
import { hostCommands, loadStore, saveStore, type HostCommands } from './host_commands';
import { resetStoreTransfers, storeTransfer, storeTransferMoving, type StoreTransfer } from './store_transfer';

afterEach(() => {
  delete (globalThis as { __veydraHost?: HostBridge }).__veydraHost;
  resetStoreTransfers();
});

type Call = (c: HostCommands) => Promise<unknown>;
const response = { status: 200, headers: { 'content-type': 'application/json' }, body: '{}' };

describe('hostCommands', () => {
  it.each<{ note: string; call: Call; sent: [string, Record<string, unknown>]; answer: unknown; result: unknown }>([
    {
      note: 'loadStore gives the file text',
      call: (c) => c.loadStore(),
      sent: ['load_store', {}],
      answer: '{"records":[]}',
      result: '{"records":[]}',
    },
    {
      note: 'loadStore gives null for no file',
      call: (c) => c.loadStore(),
      sent: ['load_store', {}],
      answer: null,
      result: null,
    },
    {
      note: 'loadStoreBackup reads anything but text as no backup',
      call: (c) => c.loadStoreBackup(),
      sent: ['load_store_backup', {}],
      answer: 5,
      result: null,
    },
    {
      note: 'saveStore sends the document',
      call: (c) => c.saveStore('{"a":1}'),
      sent: ['save_store', { json: '{"a":1}' }],
      answer: null,
      result: undefined,
    },
    {
      note: 'setAsideStore gives the new path',
      call: (c) => c.setAsideStore(),
      sent: ['set_aside_store', {}],
      answer: '/d/store.json.damaged-20261218-204000',
      result: '/d/store.json.damaged-20261218-204000',
    },
    {
      note: 'setAsideStore gives null for no store.json',
      call: (c) => c.setAsideStore(),
      sent: ['set_aside_store', {}],
      answer: null,
      result: null,
    },
    {
      note: 'readTextFile',
      call: (c) => c.readTextFile('/tmp/a.json'),
      sent: ['read_text_file', { path: '/tmp/a.json' }],
      answer: 'text',
      result: 'text',
    },
    {
      note: 'writeTextFile',
      call: (c) => c.writeTextFile('/tmp/a.json', '中文'),
      sent: ['write_text_file', { path: '/tmp/a.json', text: '中文' }],
      answer: null,
      result: undefined,
    },
    {
      note: 'openDialog with filters',
      call: (c) => c.openDialog({ title: '导入', filters: [{ name: 'JSON', extensions: ['json'] }] }),
      sent: ['dialog_open', { title: '导入', filters: [{ name: 'JSON', extensions: ['json'] }] }],
      answer: '/home/a/kq.json',
      result: '/home/a/kq.json',
    },
    {
      note: 'openDialog cancelled, host defaults',
      call: (c) => c.openDialog(),
      sent: ['dialog_open', {}],
      answer: null,
      result: null,
    },
    {
      note: 'saveDialog leaves out what is not given',
      call: (c) => c.saveDialog({ defaultName: 'kq-almanac-20261218-1930.json', title: undefined }),
      sent: ['dialog_save', { defaultName: 'kq-almanac-20261218-1930.json' }],
      answer: '/home/a/kq-almanac-20261218-1930.json',
      result: '/home/a/kq-almanac-20261218-1930.json',
    },
    {
      note: 'httpRequest',
      call: (c) =>
        c.httpRequest({ id: 'r1', url: 'https://backup.example/latest', headers: { 'x-key': 'k' }, timeoutMs: 10_000 }),
      sent: ['http_request', { id: 'r1', url: 'https://backup.example/latest', headers: { 'x-key': 'k' }, timeoutMs: 10_000 }],
      answer: response,
      result: response,
    },
    {
      note: 'httpRequest keeps text headers only',
      call: (c) => c.httpRequest({ id: 'r2', url: 'https://backup.example/', method: 'POST', body: '{}' }),
      sent: ['http_request', { id: 'r2', url: 'https://backup.example/', method: 'POST', body: '{}' }],
      answer: { status: 404, headers: { a: 'b', n: 1 }, body: '' },
      result: { status: 404, headers: { a: 'b' }, body: '' },
    },
    { note: 'httpCancel', call: (c) => c.httpCancel('r1'), sent: ['http_cancel', { id: 'r1' }], answer: null, result: undefined },
  ])('$note', async ({ call, sent, answer, result }) => {
    const calls: unknown[] = [];
    const commands = hostCommands(async (command, args) => {
      calls.push([command, args]);
      return answer;
    });
    expect(await call(commands)).toEqual(result);
    expect(calls).toEqual([sent]);
  });

  it.each<{ note: string; call: Call; answer: unknown; error: string }>([
    {
      note: 'readTextFile without text',
      call: (c) => c.readTextFile('/a'),
      answer: null,
      error: '桌面程序对 read_text_file 的回答不是文本',
    },
    {
      note: 'httpRequest without a status',
      call: (c) => c.httpRequest({ id: 'r', url: 'https://x/' }),
      answer: { body: '' },
      error: '桌面程序对 http_request 的回答不完整',
    },
  ])('rejects an answer of the wrong shape: $note', async ({ call, answer, error }) => {
    await expect(call(hostCommands(async () => answer))).rejects.toThrow(error);
  });

  it('the module functions go through the bridge of the page, and a refusal keeps the host text', async () => {
    const calls: unknown[] = [];
    (globalThis as { __veydraHost?: HostBridge }).__veydraHost = {
      invoke: async (command, args) => {
        calls.push([command, args]);
        if (command === 'save_store') return { ok: false, error: '替换数据文件失败：No space left on device (os error 28)' };
        return { ok: true, value: 'stored' };
      },
    };
    expect(await loadStore()).toBe('stored');
    await expect(saveStore('{}')).rejects.toThrow(new Error('替换数据文件失败：No space left on device (os error 28)'));
    expect(calls).toEqual([
      ['load_store', {}],
      ['save_store', { json: '{}' }],
    ]);
  });

  it.each([
    { command: 'load_store', call: (c: HostCommands) => c.loadStore(), fails: false },
    { command: 'load_store_backup', call: (c: HostCommands) => c.loadStoreBackup(), fails: true },
  ])('$command keeps the progress the bridge tells, and marks it done however it ends', async ({ command, call, fails }) => {
    const seen: (StoreTransfer | null)[] = [];
    const commands = hostCommands(async (name, _args, progress) => {
      expect(name).toBe(command);
      progress!(0, 300);
      progress!(120, 300);
      seen.push(storeTransfer());
      if (fails) throw new Error('读取 /d/store.json.bak 失败：Input/output error (os error 5)');
      progress!(300, 300);
      return 'x'.repeat(300);
    });
    if (fails) await expect(call(commands)).rejects.toThrow('Input/output error');
    else expect(await call(commands)).toHaveLength(300);
    expect(seen[0]).toMatchObject({ command, received: 120, total: 300, done: false });
    expect(storeTransfer()).toMatchObject({ command, received: fails ? 120 : 300, total: 300, done: true });
    expect(storeTransferMoving(1000)).toBe(true);
  });

  it('saveStore tells no transfer: only the loads are watched', async () => {
    await hostCommands(async () => null).saveStore('{}');
    expect(storeTransfer()).toBeNull();
  });
});
