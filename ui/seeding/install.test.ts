// Installing preset data: one replace-all (on the desktop one write of the
// store file), the user's rows kept, earlier preset rows replaced, and the
// demonstration records regenerated in place rather than added again.
import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import { loadCore } from '../core';
import { sampleRecords } from '../core/records';
import { repairDayPrecision } from '../startup/repair';
import { resetActiveStore } from '../store/active';
import { DesktopRecordStore } from '../store/desktop_store';
import { MemoryRecordStore } from '../store/memory_store';
import { listTags, saveTags } from '../store/operations';
import { FakeHost, row, storeText } from '../store/testing/fake_host';
import type { StoredRecord } from '../store/types';
import { seedingContext } from './context';
import { installBuiltinRecords, seedDemoRecords } from './install';
import { formalBuild } from './testing';

beforeAll(loadCore);
const savedZone = process.env.TZ;
afterEach(() => {
  FakeHost.uninstall();
  resetActiveStore();
  if (savedZone === undefined) delete process.env.TZ;
  else process.env.TZ = savedZone;
});

const now = Date.parse('2026-12-08T09:00:00.000Z');
const context = (build = formalBuild) => seedingContext({ build, keys: null, now: () => now });
const samples = () => sampleRecords().map((s, i) => row(`rec.s${i}`, { content: s.content, shu: s.shu }));

describe('installBuiltinRecords on the desktop', () => {
  it('writes the store file once, own rows first, samples dropped', async () => {
    const host = new FakeHost().install();
    host.store = storeText([row('rec.mine'), ...samples(), row('stress.00001')]);
    resetActiveStore(new DesktopRecordStore());
    expect(await installBuiltinRecords({ dropSamples: true }, context())).toBe(1189);
    expect(host.saved).toHaveLength(1);
    const ids = JSON.parse(host.store!).records.map((r: StoredRecord) => r.id);
    expect(ids).toHaveLength(1 + 1189);
    expect(ids.slice(0, 2)).toEqual(['rec.mine', 'stress.builtin.0001']);
  });

  it('keeps the samples unless asked to drop them', async () => {
    const host = new FakeHost().install();
    host.store = storeText(samples());
    resetActiveStore(new DesktopRecordStore());
    await installBuiltinRecords({}, context());
    expect(JSON.parse(host.store!).records).toHaveLength(9 + 1189);
  });

  it('installs nothing in a build without built-in data', async () => {
    const host = new FakeHost().install();
    host.store = storeText([row('rec.mine')]);
    resetActiveStore(new DesktopRecordStore());
    expect(await installBuiltinRecords({ dropSamples: true }, context({ ...formalBuild, builtinData: false }))).toBe(0);
    expect(host.saved).toEqual([]);
  });

  it.each([
    { zone: 'Asia/Shanghai', first: '2026-11-10T12:00:00.000Z', last: '2026-12-05T12:00:00.000Z' },
    { zone: 'America/Los_Angeles', first: '2026-11-10T12:00:00.000Z', last: '2026-12-04T12:00:00.000Z' },
  ])(
    'the next start moves the day times to noon UTC of their local date, in one write ($zone)',
    async ({ zone, first, last }) => {
      process.env.TZ = zone;
      const host = new FakeHost().install();
      resetActiveStore(new DesktopRecordStore());
      await installBuiltinRecords({ dropSamples: true }, context());
      // Rows every 30 minutes: one in 48 already sits at 12:00 UTC and stays.
      const offNoon = JSON.parse(host.store!).records.filter((r: StoredRecord) => !r.occurred_at!.endsWith('T12:00:00.000Z'));
      expect(offNoon).toHaveLength(1189 - 25);
      const second = new DesktopRecordStore();
      expect(await repairDayPrecision(second)).toBe(offNoon.length);
      expect(host.saved).toHaveLength(2);
      const rows: StoredRecord[] = JSON.parse(host.store!).records;
      expect(rows[0].occurred_at).toBe(first);
      expect(rows[1188].occurred_at).toBe(last);
      expect(rows.every((r) => r.occurred_at!.endsWith('T12:00:00.000Z'))).toBe(true);
      expect(rows[0].updated_at).not.toBe(rows[0].created_at);
    },
  );
});

describe('seedDemoRecords', () => {
  it('twice: the own records stay and every generated record is there once', async () => {
    const store = new MemoryRecordStore();
    resetActiveStore(store);
    await store.putMany([row('rec.mine'), row('rec.gone', { deleted_at: '2026-12-01T00:00:00.000Z' })] as StoredRecord[]);
    await saveTags([{ id: 'tag.old-bird', name: '鸟', color: null, created_at: '2026-01-01T00:00:00.000Z' }]);
    expect(await seedDemoRecords(3000, { dropSamples: true }, context())).toBe(3000);
    const first = await store.all();
    expect(await seedDemoRecords(3000, { dropSamples: true }, context())).toBe(3000);
    const second = await store.all();
    expect(second).toEqual(first);
    expect(second.map((r) => r.id).slice(0, 3)).toEqual(['rec.mine', 'rec.gone', 'stress.00000']);
    expect(new Set(second.map((r) => r.id)).size).toBe(3002);
    const tags = await listTags();
    expect(tags.map((t) => t.name).sort()).toEqual(['方位', '晨间', '鸟'].sort());
    const byName = new Map(tags.map((t) => [t.name, t.id]));
    expect(byName.get('鸟')).toBe('tag.old-bird');
    expect(second[2].tag_ids).toEqual([byName.get('鸟'), byName.get('晨间'), byName.get('方位')]);
    expect(second[2].symbol_ids).toEqual(['sym.001']);
    expect(second[2].gua_ids).toEqual(['ba.zhen']);
  });

  it('replaces built-in rows too, and a smaller count leaves no older generated row behind', async () => {
    const store = new MemoryRecordStore();
    resetActiveStore(store);
    await seedDemoRecords(3000, {}, context());
    await store.put(row('stress.builtin.0001') as StoredRecord);
    expect(await seedDemoRecords(10, {}, context())).toBe(10);
    expect((await store.all()).map((r) => r.id)).toEqual(Array.from({ length: 10 }, (_, i) => `stress.0000${i}`));
  });
});
