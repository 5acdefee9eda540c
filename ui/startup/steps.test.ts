// @vitest-environment jsdom
// The start-up steps on their own: the probe, the repair and the first route.
import { IDBFactory } from 'fake-indexeddb';
import { describe, expect, it, vi } from 'vitest';
import { resetActiveStore } from '../store/active';
import { BrowserRecordStore } from '../store/browser_store';
import { DesktopRecordStore } from '../store/desktop_store';
import { MemoryRecordStore } from '../store/memory_store';
import { listRecords } from '../store/operations';
import { trackStoreTransfer } from '../platform/store_transfer';
import { FakeHost, row, storeText } from '../store/testing/fake_host';
import type { RecordStore, StoredRecord } from '../store/types';
import { applyFirstRoute } from './first_route';
import { probeStorage } from './probe';
import { repairDayPrecision } from './repair';
import { failingStore, removeIndexedDB, useStartupWorld } from './testing/startup_world';

useStartupWorld();

describe('probeStorage', () => {
  it('answers "浏览器没有 IndexedDB" first, whatever the store', async () => {
    removeIndexedDB();
    expect(await probeStorage(() => new MemoryRecordStore())).toEqual({ ok: false, detail: '浏览器没有 IndexedDB' });
  });

  it.each([
    { note: 'an error object', reason: new Error('桌面数据文件与备份都无法使用'), detail: '桌面数据文件与备份都无法使用' },
    {
      note: 'a bare host text',
      reason: '读取 /x/store.json 失败：Is a directory (os error 21)',
      detail: '读取 /x/store.json 失败：Is a directory (os error 21)',
    },
    {
      note: 'a DOMException',
      reason: new DOMException('Internal error opening backing store', 'UnknownError'),
      detail: 'Internal error opening backing store',
    },
  ])('reports $note as the detail', async ({ reason, detail }) => {
    expect(await probeStorage(failingStore(reason))).toEqual({ ok: false, detail });
  });

  it('gives up after 5000 ms with "打开本地存储超时"', async () => {
    vi.useFakeTimers();
    const never = () => ({ all: () => new Promise(() => {}) }) as unknown as RecordStore;
    const answer = probeStorage(never);
    await vi.advanceTimersByTimeAsync(4999);
    let settled = false;
    void answer.then(() => (settled = true));
    await vi.advanceTimersByTimeAsync(0);
    expect(settled).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(await answer).toEqual({ ok: false, detail: '打开本地存储超时' });
  });

  it('waits past 5000 ms for a store whose storage has answered and whose data is still being read', async () => {
    vi.useFakeTimers();
    let finish!: () => void;
    const slow = () =>
      ({ all: () => new Promise<[]>((r) => (finish = () => r([]))), answered: () => true }) as unknown as RecordStore;
    const answer = probeStorage(slow);
    await vi.advanceTimersByTimeAsync(8000);
    finish();
    expect(await answer).toEqual({ ok: true });
  });

  // A store file still arriving from the host is no hang; one whose bytes
  // stop coming is, counted from its last bytes.
  it.each([
    { note: 'keeps moving and ends', stopAtMs: Infinity, detail: null },
    { note: 'stops half-way', stopAtMs: 6000, detail: '打开本地存储超时' },
  ])('a store file that $note', async ({ stopAtMs, detail }) => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'performance', 'Date'] });
    const transfer = trackStoreTransfer('load_store');
    let finish!: () => void;
    const loading = () => ({ all: () => new Promise<[]>((r) => (finish = () => r([]))) }) as unknown as RecordStore;
    const answer = probeStorage(loading);
    let settled = false;
    void answer.then(() => (settled = true));
    const total = 200;
    for (let ms = 0; ms < 20_000; ms += 1000) {
      if (ms < stopAtMs) transfer.progress(ms / 100, total);
      await vi.advanceTimersByTimeAsync(1000);
      if (settled) break;
    }
    if (detail === null) {
      expect(settled).toBe(false);
      transfer.end();
      finish();
      expect(await answer).toEqual({ ok: true });
    } else {
      expect(await answer).toEqual({ ok: false, detail });
      // Not earlier than the limit after the last bytes.
      expect(performance.now()).toBeGreaterThanOrEqual(stopAtMs - 1000 + 5000);
      expect(performance.now()).toBeLessThanOrEqual(stopAtMs + 5000);
    }
  });
});

describe('repairDayPrecision', () => {
  const stored = [
    row('rec.day', { occurred_at: '2026-05-01T16:00:00.000Z', occurred_precision: 'day' }),
    row('rec.noon', { occurred_at: '2026-05-01T12:00:00.123Z', occurred_precision: 'day' }),
    row('rec.minute', { occurred_at: '2026-05-01T16:00:00.000Z', occurred_precision: 'minute' }),
    row('rec.none', { occurred_at: null }),
    row('rec.tomb', {
      occurred_at: '2026-05-01T16:00:00.000Z',
      occurred_precision: 'day',
      deleted_at: '2026-06-01T00:00:00.000Z',
    }),
  ] as StoredRecord[];

  it.each([
    { tz: 'Asia/Shanghai', day: '2026-05-02T12:00:00.000Z' },
    { tz: 'UTC', day: '2026-05-01T12:00:00.000Z' },
  ])('in $tz rewrites day times (tombstones too) in one save, with a new updated_at', async ({ tz, day }) => {
    process.env.TZ = tz;
    const host = new FakeHost().install();
    host.store = storeText(stored);
    const { DesktopRecordStore } = await import('../store/desktop_store');
    const store = new DesktopRecordStore();
    expect(await repairDayPrecision(store)).toBe(2);
    expect(host.saved).toHaveLength(1);
    const byId = new Map((await store.all()).map((r) => [r.id, r]));
    expect(byId.get('rec.day')!.occurred_at).toBe(day);
    expect(byId.get('rec.tomb')!.occurred_at).toBe(day);
    expect(byId.get('rec.day')!.updated_at).not.toBe('2026-01-01T00:00:00.000Z');
    expect(byId.get('rec.noon')).toEqual(stored[1]);
    expect(byId.get('rec.minute')).toEqual(stored[2]);
    expect(byId.get('rec.none')).toEqual(stored[3]);
    // Once repaired, a second start writes nothing.
    expect(await repairDayPrecision(store)).toBe(0);
    expect(host.saved).toHaveLength(1);
  });
});

describe('the rows from the store to the first list', () => {
  const rows = [
    row('rec.a', { occurred_at: '2026-05-01T16:00:00.000Z', occurred_precision: 'day', created_at: '2026-05-01T16:00:00.000Z' }),
    row('rec.b', { created_at: '2026-04-01T00:00:00.000Z' }),
    row('rec.gone', { deleted_at: '2026-06-01T00:00:00.000Z' }),
  ];

  it.each([
    { store: 'desktop', make: () => new DesktopRecordStore(), allCalls: 0 },
    { store: 'browser', make: () => new BrowserRecordStore(new IDBFactory(), 'kq-almanac', 'kq-almanac'), allCalls: 3 },
  ])('over the $store store: probe, repair and list read the rows through `all` $allCalls times', async ({ make, allCalls }) => {
    process.env.TZ = 'UTC';
    const host = new FakeHost().install();
    host.store = storeText(rows);
    const store = make();
    if (!(store instanceof DesktopRecordStore)) await store.putMany(rows as StoredRecord[]);
    resetActiveStore(store);
    const all = vi.spyOn(store, 'all');
    expect(await probeStorage(() => store)).toEqual({ ok: true });
    expect(await repairDayPrecision(store)).toBe(1);
    const listed = await listRecords();
    expect(all).toHaveBeenCalledTimes(allCalls);
    expect(listed.map((r) => [r.id, r.occurred_at])).toEqual([
      ['rec.a', '2026-05-01T12:00:00.000Z'],
      ['rec.b', null],
    ]);
    if (store instanceof DesktopRecordStore) expect(host.log.filter((c) => c === 'load_store')).toEqual(['load_store']);
  });

  it.each([
    { note: 'a store file that is not JSON and no backup', store: '{', backup: null },
    { note: 'a store file of another format and no backup', store: '{"format":"x"}', backup: null },
    { note: 'no store file and an empty backup', store: null, backup: '' },
  ])('the probe of the desktop store answers $note with the message `all` rejects with', async ({ store, backup }) => {
    const host = new FakeHost().install();
    host.store = store;
    host.backup = backup;
    const expected = await new DesktopRecordStore().all().then(
      () => 'loaded',
      (e: Error) => e.message,
    );
    expect(expected).not.toBe('loaded');
    expect(await probeStorage(() => new DesktopRecordStore())).toMatchObject({ ok: false, detail: expected });
  });
});

describe('first route', () => {
  it.each([
    { host: true, hash: '', expected: '#/pc' },
    { host: true, hash: '#/settings', expected: '#/settings' },
    { host: false, hash: '', expected: '' },
  ])('inside the host: $host, fragment "$hash" → "$expected"', ({ host, hash, expected }) => {
    if (host) new FakeHost().install();
    history.replaceState(null, '', '/' + hash);
    const length = history.length;
    applyFirstRoute();
    expect(location.hash).toBe(expected);
    expect(history.length).toBe(length);
  });
});
