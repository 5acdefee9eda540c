// The candidates handle against the prediction fixture table (the named
// operations themselves run in fixtures.test.ts).
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { loadCore } from './index';
import { fixtureCases } from './testing/fixture_cases';
import { createPredictionCandidates, type Prediction } from './predictions';

const cases = fixtureCases('predictions.json') ?? [];

const savedZone = process.env.TZ;
beforeAll(loadCore);
afterAll(() => {
  if (savedZone === undefined) delete process.env.TZ;
  else process.env.TZ = savedZone;
});

describe('the candidates handle', () => {
  it.each(cases.filter((c) => c.op === 'predictionCandidates'))('answers as the operation: $note', (c) => {
    process.env.TZ = c.tz ?? 'UTC';
    const records = c.args.records as object[];
    const handle = createPredictionCandidates(records);
    try {
      expect(handle.size).toBe(records.length);
      expect(handle.ofPrediction(c.args.prediction as Prediction)).toEqual((c.expected as { value: unknown }).value);
    } finally {
      handle.dispose();
    }
  });
  it('refuses a prediction that is not one, and use after dispose', () => {
    const handle = createPredictionCandidates([]);
    expect(() => handle.ofPrediction({ id: 1 } as unknown as Prediction)).toThrow(/id must be a text/);
    expect(handle.ofPrediction({ id: 'p', type: 'dlt', flat: [1, 2, 3, 4, 5], special: [1, 2], created_at: '' })).toHaveLength(7);
    handle.dispose();
    expect(() => handle.ofPrediction({ id: 'p', type: 'dlt', flat: [], special: [], created_at: '' })).toThrow(/disposed/);
  });
});
