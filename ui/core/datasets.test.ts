// The shipped built-in rows as the WebAssembly core answers them, and the
// committed asset against its generator: the file is exactly what
// assets/datasets/generate.mjs writes, so no hand edit slips in unchecked.
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import { loadCore } from './index';
import {
  builtinDatasetTags,
  builtinPredictions,
  builtinRecords,
  demoGenerationWanted,
  generateDemoRecords,
  presetInstallKept,
  sourceLabels,
} from './datasets';
import { sampleRecords } from './records';

const assetPath = fileURLToPath(new URL('../../assets/datasets/builtin-records.json', import.meta.url));

beforeAll(loadCore);

describe('the shipped built-in records', () => {
  it('are exactly what the generator writes', async () => {
    const generator = await import('../../assets/datasets/generate.mjs' as string);
    expect(await generator.buildDocumentText()).toBe(readFileSync(assetPath, 'utf8'));
  });

  it('are installed with the label text of their source id', () => {
    const rows = builtinRecords();
    const labels = new Map(sourceLabels().map((l) => [l.id, l.text]));
    expect(rows).toHaveLength(1189);
    expect(rows[0]).toMatchObject({ id: 'stress.builtin.0001', source: '澳术平码 01', source_id: 'src.001', shu: 1 });
    expect(rows[1188]).toMatchObject({
      id: 'stress.builtin.1189',
      source: '体术特码 12',
      occurred_at: '2026-12-05T02:30:00.000Z',
      occurred_precision: 'day',
    });
    for (const row of rows) expect(row.source).toBe(labels.get(row.source_id as string));
    expect(builtinDatasetTags().records).toBe(JSON.parse(readFileSync(assetPath, 'utf8')).tag);
  });

  it('back every choice of the built-in predictions', () => {
    const byId = new Map(builtinRecords().map((r) => [r.id, r]));
    const labels = new Map(sourceLabels().map((l) => [l.id, l]));
    for (const p of builtinPredictions())
      for (const [slot, id] of Object.entries(p.choices ?? {})) {
        const [role, position] = slot.split('-') as ['flat' | 'special', string];
        const label = labels.get(byId.get(id)?.source_id as string);
        expect([label?.type, label?.role, label?.number]).toEqual([p.type, role, p[role][Number(position)]]);
      }
  });
});

describe('the seeding rules over stored rows', () => {
  it('take rows of any shape', () => {
    const sample = sampleRecords()[0].content;
    const rows = [{ id: 'rec.1', content: 'x' }, null, { id: 3 }, { id: 'stress.1' }, { content: sample }];
    expect(presetInstallKept(rows as never[], true)).toEqual([0, 1, 2]);
    expect(demoGenerationWanted(rows as never[])).toBe(true);
  });
});

describe('the generator in the browser zone', () => {
  const saved = process.env.TZ;
  afterEach(() => {
    if (saved === undefined) delete process.env.TZ;
    else process.env.TZ = saved;
  });

  it.each([
    ['UTC', '2026-12-05T06:40:00.000Z'],
    ['Asia/Shanghai', '2026-12-05T22:40:00.000Z'],
    ['America/Los_Angeles', '2026-12-05T14:40:00.000Z'],
  ])('puts record 0 at 06:40 local time of today (%s)', (zone, expected) => {
    process.env.TZ = zone;
    // 2026-12-05T23:00Z: the 6th in Shanghai, the 5th in UTC and Los Angeles.
    const now = Date.parse('2026-12-05T23:00:00.000Z');
    const [first] = generateDemoRecords({ count: 1, now });
    expect(first.occurred_at).toBe(expected);
  });
});
