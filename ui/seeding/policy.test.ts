// The seeding policy across starts of one installation, on each record
// back-end: what a first start installs, what later starts leave alone, what a
// new dataset version brings back, and that the user's own data is never
// touched and a failing key store or store never blocks the start.
import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import { loadCore } from '../core';
import { builtinPredictions, builtinRecords, type SeedingBuild } from '../core/datasets';
import { sampleRecords } from '../core/records';
import { createPredictionStore } from '../predictions';
import { resetActiveStore } from '../store/active';
import {
  countRecords,
  listRecords,
  listTags,
  loadSampleRecords,
  removeStressRecords,
  saveTags,
  softDeleteRecord,
} from '../store/operations';
import { FakeHost, row } from '../store/testing/fake_host';
import type { StoredRecord, StoredTag } from '../store/types';
import { runSeedingPolicy } from './policy';
import { backEnds, demoBuildWithoutData, formalBuild, Installation } from './testing';

beforeAll(loadCore);
afterEach(() => {
  FakeHost.uninstall();
  resetActiveStore();
});

const recordsMarker = 'kq-almanac.builtin.formal.1189-2026-12-06T100000000Z';
const predictionsMarker = 'kq-almanac.builtin.predictions.4-fc99a068';

async function start(inst: Installation, build: SeedingBuild = formalBuild) {
  inst.begin();
  return runSeedingPolicy(inst.context(build));
}

const isPreset = (r: { id: string }) => r.id.startsWith('stress.');
const own = (n: number, prefix = 'rec.own'): StoredRecord[] =>
  Array.from(
    { length: n },
    (_, i) => row(`${prefix}${i}`, { content: `自己的第 ${i} 条`, shu: i % 101, tag_ids: ['tag.mine'] }) as StoredRecord,
  );
const mine: StoredTag = { id: 'tag.mine', name: '我的', color: null, created_at: '2026-01-01T00:00:00.000Z' };

async function stored(inst: Installation): Promise<StoredRecord[]> {
  return inst.store.all();
}
// The browser database lists rows by id; the others in the order stored.
const byId = (rows: StoredRecord[]) => [...rows].sort((a, b) => (a.id < b.id ? -1 : a.id > b.id ? 1 : 0));

describe.each(backEnds)('$name store', (backEnd) => {
  it('first start of a formal build: every built-in row and prediction, samples gone, both markers', async () => {
    const inst = new Installation(backEnd);
    await loadSampleRecords();
    await inst.store.putMany(own(3));
    const outcome = await start(inst);
    expect(outcome).toEqual({ predictions: 'done', records: 'done' });
    const live = await listRecords();
    expect(live.filter(isPreset)).toHaveLength(1189);
    expect(
      live
        .filter((r) => !isPreset(r))
        .map((r) => r.id)
        .sort(),
    ).toEqual(['rec.own0', 'rec.own1', 'rec.own2']);
    const samples = new Set(sampleRecords().map((s) => s.content));
    expect((await stored(inst)).filter((r) => samples.has(r.content))).toEqual([]);
    // The built-in rows follow the own ones, in their order and as the core installs them.
    expect((await stored(inst)).filter(isPreset)).toEqual(builtinRecords());
    const predictions = createPredictionStore({ keys: inst.keys, keyOf: (k) => k }).predictionsWithChoices();
    expect(predictions.map((p) => p.id).sort()).toEqual(
      builtinPredictions()
        .map((p) => p.id)
        .sort(),
    );
    for (const p of builtinPredictions()) expect(predictions.find((q) => q.id === p.id)).toEqual(p);
    expect(inst.keys.values.get(recordsMarker)).toBe('1');
    expect(inst.keys.values.get(predictionsMarker)).toBe('1');
  });

  it('later starts of the same build write nothing', async () => {
    const inst = new Installation(backEnd);
    await start(inst);
    const before = { rows: await stored(inst), keys: new Map(inst.keys.values) };
    inst.log.writes.length = 0;
    expect(await start(inst)).toEqual({ predictions: 'already', records: 'already' });
    expect(await start(inst)).toEqual({ predictions: 'already', records: 'already' });
    expect(inst.log.writes).toEqual([]);
    expect(await stored(inst)).toEqual(before.rows);
    expect(inst.keys.values).toEqual(before.keys);
  });

  it('preset records the user removed or deleted stay so while the records version is the same', async () => {
    const inst = new Installation(backEnd);
    await start(inst);
    await softDeleteRecord('stress.builtin.0007');
    await start(inst);
    expect((await inst.store.get('stress.builtin.0007'))?.deleted_at).toEqual(expect.any(String));
    expect(await removeStressRecords()).toBe(1189);
    await start(inst);
    expect(await countRecords()).toBe(0);
  });

  it('a new records version installs the rows again: deleted and edited ones come back as shipped', async () => {
    const inst = new Installation(backEnd);
    inst.keys.set('kq-almanac.builtin.formal.1000-2026-01-01T000000000Z', '1');
    inst.keys.set(predictionsMarker, '1');
    const older = [
      row('stress.builtin.0001', { content: '改过的内置记录' }),
      row('stress.builtin.0002', { deleted_at: '2026-11-01T00:00:00.000Z' }),
      row('stress.builtin.1190', { content: '旧版本才有的一条' }),
      row('stress.00042', { content: '演示生成的' }),
    ] as StoredRecord[];
    const ownRows = own(500);
    await inst.store.putMany([...ownRows, ...older]);
    await saveTags([mine]);
    expect(await start(inst)).toEqual({ predictions: 'already', records: 'done' });
    const rows = await stored(inst);
    expect(byId(rows.filter((r) => !isPreset(r)))).toEqual(byId(ownRows));
    expect(rows.filter(isPreset)).toEqual(builtinRecords());
    expect(await listTags()).toEqual([mine]);
  });

  it("a new predictions version merges them again over the user's edits and deletion", async () => {
    const inst = new Installation(backEnd);
    await start(inst);
    const predictions = createPredictionStore({ keys: inst.keys, keyOf: (k) => k });
    const [dlt, , , aomen] = builtinPredictions();
    predictions.updatePrediction(dlt.id, 'dlt', [1, 2, 3, 4, 5], [1, 2]);
    predictions.setChoice(dlt.id, 'flat-0', 'rec.mine');
    predictions.deletePrediction(aomen.id);
    const yours = predictions.addPrediction('hk', [1, 2, 3, 4, 5, 6], [7]);
    // Deleting the built-in prediction alone brings nothing back.
    await start(inst);
    expect(
      createPredictionStore({ keys: inst.keys, keyOf: (k) => k })
        .allPredictions()
        .map((p) => p.id),
    ).not.toContain(aomen.id);

    inst.keys.remove(predictionsMarker);
    inst.keys.set('kq-almanac.builtin.predictions.4-00000000', '1');
    expect(await start(inst)).toEqual({ predictions: 'done', records: 'already' });
    const after = createPredictionStore({ keys: inst.keys, keyOf: (k) => k }).predictionsWithChoices();
    for (const p of builtinPredictions()) expect(after.find((q) => q.id === p.id)).toEqual(p);
    expect(after.find((q) => q.id === yours.id)).toMatchObject({ type: 'hk', flat: [1, 2, 3, 4, 5, 6] });
  });

  it('a demo build without built-in records and 12 own records sets its marker and generates nothing', async () => {
    const inst = new Installation(backEnd);
    await inst.store.putMany(own(12));
    expect(await start(inst, demoBuildWithoutData)).toEqual({ predictions: 'none', records: 'done' });
    expect(byId(await stored(inst))).toEqual(byId(own(12)));
    expect(inst.keys.values.get('kq-almanac.demo3000Seeded')).toBe('1');
    expect([...inst.keys.values.keys()].filter((k) => k.startsWith('kq-almanac.builtin.'))).toEqual([]);
  });

  it('a demo build without built-in records fills an empty store once, keeping the tags it made', async () => {
    const inst = new Installation(backEnd);
    await loadSampleRecords();
    expect(await start(inst, demoBuildWithoutData)).toEqual({ predictions: 'none', records: 'done' });
    const rows = await stored(inst);
    expect(rows).toHaveLength(3000);
    expect(rows.every(isPreset)).toBe(true);
    expect((await listTags()).map((t) => t.name).sort()).toEqual(['方位', '晨间', '鸟'].sort());
    inst.log.writes.length = 0;
    expect(await start(inst, demoBuildWithoutData)).toEqual({ predictions: 'none', records: 'already' });
    expect(inst.log.writes).toEqual([]);
  });

  it('a build without either flag seeds nothing', async () => {
    const inst = new Installation(backEnd);
    expect(await start(inst, { demo: false, seedDemoData: false, builtinData: true })).toEqual({
      predictions: 'none',
      records: 'none',
    });
    expect(await stored(inst)).toEqual([]);
    expect(inst.keys.values.size).toBe(0);
  });

  it.each([
    { note: 'missing', spoil: (i: Installation) => i.context(formalBuild, { keys: null }) },
    { note: 'unreadable', spoil: (i: Installation) => ((i.keys.unreadable = true), i.context()) },
    { note: 'refusing writes', spoil: (i: Installation) => ((i.keys.refuse = true), i.context()) },
  ])('a key store $note: nothing is seeded and the start goes on', async ({ spoil }) => {
    const inst = new Installation(backEnd);
    await inst.store.putMany(own(2));
    inst.log.writes.length = 0;
    inst.begin();
    expect(await runSeedingPolicy(spoil(inst))).toEqual({ predictions: 'none', records: 'none' });
    expect(inst.log.writes).toEqual([]);
    expect((await stored(inst)).map((r) => r.id)).toEqual(['rec.own0', 'rec.own1']);
    inst.keys.unreadable = false;
    expect(inst.keys.values.size).toBe(0);
  });

  it('a refused store write leaves the records marker unset and the own records as they were', async () => {
    const inst = new Installation(backEnd);
    const ownRows = own(9);
    await inst.store.putMany(ownRows);
    inst.log.refuseReplace = true;
    expect(await start(inst)).toEqual({ predictions: 'done', records: 'failed' });
    expect(inst.keys.values.has(recordsMarker)).toBe(false);
    expect(inst.keys.values.get(predictionsMarker)).toBe('1');
    expect(byId(await stored(inst))).toEqual(byId(ownRows));
    // The next start tries again.
    inst.log.refuseReplace = false;
    expect(await start(inst)).toEqual({ predictions: 'already', records: 'done' });
    expect(await countRecords()).toBe(9 + 1189);
  });
});

describe.each(backEnds)("the user's own data on the $name store", (backEnd) => {
  const cases = [0, 9, 10, 500].flatMap((n) =>
    [false, true].flatMap((samples) => [false, true].map((earlierPreset) => ({ n, samples, earlierPreset }))),
  );
  it.each(cases)(
    '$n own records, samples $samples, earlier preset data $earlierPreset',
    async ({ n, samples, earlierPreset }) => {
      const inst = new Installation(backEnd);
      const ownRows = own(n);
      // A tombstone of the user's stays a tombstone.
      if (n > 0) ownRows[0] = { ...ownRows[0], deleted_at: '2026-11-30T00:00:00.000Z' };
      await inst.store.putMany(ownRows);
      if (samples)
        await inst.store.putMany(
          sampleRecords().map((s, i) => row(`rec.sample${i}`, { content: s.content, shu: s.shu }) as StoredRecord),
        );
      if (earlierPreset) {
        inst.keys.set('kq-almanac.builtin.formal.1100-2026-10-01T000000000Z', '1');
        await inst.store.putMany([row('stress.builtin.0003', { content: '旧版' }), row('stress.00009')] as StoredRecord[]);
      }
      await saveTags([mine]);
      await start(inst);
      const rows = await stored(inst);
      expect(byId(rows.filter((r) => !isPreset(r)))).toEqual(byId(ownRows));
      expect(rows.filter(isPreset)).toEqual(builtinRecords());
      expect(await listTags()).toEqual([mine]);
    },
  );
});

describe('markers of a versioned deployment', () => {
  it('take the deployment suffix', async () => {
    const inst = new Installation(backEnds[0], (k) => `${k}--v1.0.3`);
    await start(inst);
    expect([...inst.keys.values.keys()].sort()).toEqual(
      [
        `${predictionsMarker}--v1.0.3`,
        'kq-almanac.prediction-choices.v1--v1.0.3',
        'kq-almanac.predictions.v1--v1.0.3',
        `${recordsMarker}--v1.0.3`,
      ].sort(),
    );
  });
});

describe('a desktop host that refuses the save', () => {
  it('keeps the file as it was, leaves the records marker unset and lets the next start install', async () => {
    const inst = new Installation(backEnds[2]);
    const host = (globalThis as unknown as { __veydraHost: FakeHost }).__veydraHost;
    await inst.store.putMany(own(4));
    const onDisk = host.store;
    host.refusals = ['写入数据文件失败：No space left on device (os error 28)'];
    expect(await start(inst)).toEqual({ predictions: 'done', records: 'failed' });
    expect(host.store).toBe(onDisk);
    expect(inst.keys.values.has(recordsMarker)).toBe(false);
    expect(await start(inst)).toEqual({ predictions: 'already', records: 'done' });
    const rows = JSON.parse(host.store!).records as StoredRecord[];
    expect(rows.filter((r) => !isPreset(r))).toEqual(own(4));
    expect(rows.filter(isPreset)).toHaveLength(1189);
  });
});
