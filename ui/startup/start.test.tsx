// @vitest-environment jsdom
// The whole start-up sequence with stand-ins for the frame and the slots.
import { act, fireEvent, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { MemoryRecordStore } from '../store/memory_store';
import { FakeHost, row } from '../store/testing/fake_host';
import type { StoredRecord } from '../store/types';
import { startInterface, type StartupParts } from './start';
import { failingStore, useStartupWorld } from './testing/startup_world';

useStartupWorld();

describe('startInterface', () => {
  function parts(log: string[], extra: Partial<StartupParts> = {}): StartupParts {
    return {
      applyAppearance: () => log.push('appearance'),
      seeding: [async () => void log.push('seed 1'), () => void log.push('seed 2')],
      frame: () => <p>frame</p>,
      installBackButton: () => log.push('back button'),
      afterFrame: () => log.push(`after frame (${document.getElementById('root')!.textContent})`),
      ...extra,
    };
  }

  it('runs the steps in order and shows the frame after repair and seeding', async () => {
    const log: string[] = [];
    const store = new MemoryRecordStore();
    await store.put(row('rec.1', { occurred_at: '2026-05-01T16:00:00.000Z', occurred_precision: 'day' }) as StoredRecord);
    const seen: string[] = [];
    const outcome = await startInterface(
      parts(log, {
        store: () => store,
        seeding: [async () => void seen.push((await store.get('rec.1'))!.occurred_at!), () => void log.push('seed')],
      }),
    );
    expect(outcome).toEqual({ ok: true, repaired: 1 });
    expect(document.title).toBe('Veydra');
    expect(log).toEqual(['appearance', 'seed', 'back button', 'after frame (frame)']);
    // Seeding already saw the repaired time.
    expect(seen[0]).toMatch(/T12:00:00\.000Z$/);
  });

  it.each([
    { note: 'store "{" without a backup', store: '{', backup: null, detail: '桌面数据文件 不是有效的 JSON' },
    { note: 'store missing, backup empty', store: null, backup: '', detail: '桌面数据文件与备份都无法使用' },
  ])('inside the host, $note: the storage error screen and nothing else', async ({ store, backup, detail }) => {
    const host = new FakeHost().install();
    host.store = store;
    host.backup = backup;
    const log: string[] = [];
    const retry = vi.fn();
    const outcome = await startInterface(parts(log, { retry }));
    expect(outcome).toEqual({ ok: false, detail });
    expect(log).toEqual(['appearance']);
    expect(screen.getByRole('heading').textContent).toBe('数据文件打不开');
    expect(screen.getByText(/^技术信息：/).textContent).toBe(`技术信息：${detail}`);
    expect(screen.getByText(/^两个文件都原样保留/).textContent).toBe(
      '两个文件都原样保留，没有被改动。在终端运行 veydra-cli doctor 可以看到这两个文件各自的情况和恢复办法。',
    );
    expect(screen.queryByText(/浏览器/)).toBeNull();
    expect(host.saved).toEqual([]);
    act(() => fireEvent.click(screen.getByRole('button', { name: '重试' })));
    expect(retry).toHaveBeenCalledTimes(1);
  });

  it("inside the host, a newer program's store gets its own screen and the file is left alone", async () => {
    const host = new FakeHost().install();
    host.store = JSON.stringify({ format: 'kq-almanac-store', version: 2, records: [], tags: [] });
    host.backup = JSON.stringify({ format: 'kq-almanac-store', version: 1, records: [row('rec.old')], tags: [] });
    const outcome = await startInterface(parts([]));
    expect(outcome).toMatchObject({ ok: false, newerProgram: true });
    expect(screen.getByRole('heading').textContent).toBe('数据来自更新版本的 Veydra');
    expect(screen.getByText(/^数据文件原样保留/).textContent).toBe(
      '数据文件原样保留，没有被改动。请安装新版本的 Veydra 再打开。',
    );
    expect(screen.getByText(/^技术信息：/).textContent).toContain('version 2');
    expect(host.saved).toEqual([]);
  });

  it('inside the host, falling back from a damaged store tells once where the damaged file was kept', async () => {
    const host = new FakeHost().install();
    host.store = '{"format":"kq-almanac-store","records":[';
    // A day time off noon makes the start-up repair save at once.
    host.backup = JSON.stringify({
      format: 'kq-almanac-store',
      version: 1,
      records: [row('rec.1', { occurred_at: '2026-05-01T16:00:00.000Z' })],
      tags: [],
    });
    const outcome = await startInterface(parts([]));
    expect(outcome).toEqual({ ok: true, repaired: 1 });
    expect(host.keptAside).toEqual(['{"format":"kq-almanac-store","records":[']);
    const notice = await screen.findByRole('status');
    expect(notice.textContent).toContain('已原样保留为 /data/store.json.damaged-1');
    act(() => fireEvent.click(screen.getByRole('button', { name: '知道了' })));
    expect(screen.queryByRole('status')).toBeNull();
  });

  it('inside the host, shows the waiting card while the store file is read, then the frame', async () => {
    const host = new FakeHost().install();
    host.store = JSON.stringify({ format: 'kq-almanac-store', version: 1, records: [row('rec.1')], tags: [] });
    let release!: () => void;
    const gate = new Promise<void>((r) => (release = r));
    const realHandle = host.handle.bind(host);
    host.handle = async (command, args) => {
      if (command === 'load_store') await gate;
      return realHandle(command, args);
    };
    const started = startInterface(parts([]));
    await new Promise((r) => setTimeout(r, 20));
    expect(screen.getByRole('status').textContent).toContain('正在打开数据');
    release();
    await started;
    expect(document.getElementById('root')!.textContent).toBe('frame');
  });

  it('inside the host, the waiting card tells how much of the store file has come', async () => {
    const host = new FakeHost().install();
    host.store = JSON.stringify({ format: 'kq-almanac-store', version: 1, records: [row('rec.1')], tags: [] });
    let release!: () => void;
    const gate = new Promise<void>((r) => (release = r));
    const realInvoke = host.invoke.bind(host);
    host.invoke = async (command, args, progress?: (received: number, total: number) => void) => {
      if (command === 'load_store') {
        progress?.(0, 200 * 1024 * 1024);
        progress?.(52.4 * 1024 * 1024, 200 * 1024 * 1024);
        await new Promise((r) => setTimeout(r, 150));
        progress?.(60 * 1024 * 1024, 200 * 1024 * 1024);
        await gate;
        progress?.(200 * 1024 * 1024, 200 * 1024 * 1024);
      }
      return realInvoke(command, args);
    };
    const started = startInterface(parts([]));
    await screen.findByText('已读取 60.0 / 200.0 MB');
    expect(screen.getByRole('status').querySelector('progress')?.getAttribute('value')).toBe(String(60 * 1024 * 1024));
    release();
    await started;
    expect(document.getElementById('root')!.textContent).toBe('frame');
  });

  it('shows "IndexedDB 打开失败" when the store fails without a message', async () => {
    await startInterface(parts([], { store: failingStore(new Error('')) }));
    expect(screen.getByText(/^技术信息：/).textContent).toBe('技术信息：IndexedDB 打开失败');
  });

  it('ignores a failing repair and a failing seeding step', async () => {
    const log: string[] = [];
    const store = new MemoryRecordStore();
    store.putMany = () => Promise.reject(new Error('批量写入失败'));
    await store.put(row('rec.1', { occurred_at: '2026-05-01T16:00:00.000Z', occurred_precision: 'day' }) as StoredRecord);
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const outcome = await startInterface(
      parts(log, { store: () => store, seeding: [() => Promise.reject(new Error('seed')), () => void log.push('seed 2')] }),
    );
    expect(outcome).toEqual({ ok: true, repaired: 0 });
    expect(log).toEqual(['appearance', 'seed 2', 'back button', 'after frame (frame)']);
  });

  it('stops with "找不到 #root" when the root element is missing', async () => {
    document.body.innerHTML = '';
    await expect(startInterface(parts([]))).rejects.toThrow('找不到 #root');
  });
});
