// @vitest-environment jsdom
// The address-triggered seeding of a demonstration build: ?seed=3000 fills the
// store with the same records at every start and shows the banner for nine
// seconds; any other address or build does nothing.
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { loadCore } from '../core';
import { resetActiveStore } from '../store/active';
import { MemoryRecordStore } from '../store/memory_store';
import { row } from '../store/testing/fake_host';
import type { RecordStore, StoredRecord } from '../store/types';
import { runDemoAddressSeeding } from './address';
import { seedingContext } from './context';
import { demoBuildWithoutData, formalBuild } from './testing';

beforeAll(loadCore);
beforeEach(() => {
  document.body.innerHTML = '<div id="root"></div>';
});
afterEach(() => {
  resetActiveStore();
  vi.useRealTimers();
});

const now = Date.parse('2026-12-08T09:00:00.000Z');
const context = (search: string, build = demoBuildWithoutData) =>
  seedingContext({ build, keys: null, now: () => now, search: () => search, doc: () => document });
const banner = () => document.querySelector('.demo-banner');

describe('runDemoAddressSeeding', () => {
  it('generates 3000 records, keeps the own ones and shows the banner for 9000 ms', async () => {
    vi.useFakeTimers({ toFake: ['setTimeout'] });
    const store = new MemoryRecordStore();
    resetActiveStore(store);
    await store.put(row('rec.mine') as StoredRecord);
    expect(await runDemoAddressSeeding(context('?seed=3000'))).toBe(3000);
    expect(banner()?.textContent).toBe('演示：已载入 3000 条模拟数据（仅当前浏览器；已有真实记录保留）');
    expect(banner()?.getAttribute('role')).toBe('status');
    expect(document.getElementById('root')!.contains(banner())).toBe(false);
    expect(await store.all()).toHaveLength(3001);
    vi.advanceTimersByTime(8999);
    expect(banner()).not.toBeNull();
    vi.advanceTimersByTime(1);
    expect(banner()).toBeNull();
  });

  it('a second start with the same address regenerates the same records', async () => {
    const store = new MemoryRecordStore();
    resetActiveStore(store);
    await runDemoAddressSeeding(context('?seed=3000&x=1'));
    const first = await store.all();
    resetActiveStore(store);
    await runDemoAddressSeeding(context('?x=1&seed=3000'));
    expect(await store.all()).toEqual(first);
    expect(document.querySelectorAll('.demo-banner')).toHaveLength(2);
  });

  it.each([
    { note: 'a formal build', search: '?seed=3000', build: formalBuild },
    { note: 'no seed', search: '', build: demoBuildWithoutData },
    { note: 'another count', search: '?seed=300', build: demoBuildWithoutData },
    { note: 'the value with blanks', search: '?seed=%203000', build: demoBuildWithoutData },
  ])('does nothing for $note', async ({ search, build }) => {
    const store = new MemoryRecordStore();
    resetActiveStore(store);
    expect(await runDemoAddressSeeding(context(search, build))).toBe(0);
    expect(await store.all()).toEqual([]);
    expect(banner()).toBeNull();
  });

  it('a refused write shows nothing and leaves the store as it was', async () => {
    const store = new MemoryRecordStore();
    await store.put(row('rec.mine') as StoredRecord);
    const refusing: RecordStore = Object.assign(Object.create(store), {
      replaceAll: () => Promise.reject(new Error('替换失败')),
    });
    resetActiveStore(refusing);
    expect(await runDemoAddressSeeding(context('?seed=3000'))).toBe(0);
    expect(banner()).toBeNull();
    expect((await store.all()).map((r) => r.id)).toEqual(['rec.mine']);
  });
});
