// @vitest-environment jsdom
// The prediction store over the page's real local storage (jsdom's, with its
// quota): what stored documents read as, what each change writes, and what
// happens when the storage cannot be read or refuses a write.
import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import { loadCore } from '../core';
import type { MergeItem } from '../core/predictions';
import type { LocalKeyStore } from '../platform';
import { createPredictionStore, PredictionInputError } from './store';

const K = 'kq-almanac.predictions.v1';
const C = 'kq-almanac.prediction-choices.v1';
const at = (day: number) => `2026-12-${String(day).padStart(2, '0')}T06:00:00.000Z`;
const valid = (id: string, day: number, extra: object = {}) => ({
  id,
  type: 'aomen',
  flat: [1, 2, 3, 4, 5, 6],
  special: [7],
  created_at: at(day),
  ...extra,
});

beforeAll(loadCore);
afterEach(() => {
  localStorage.clear();
  history.replaceState(null, '', '/');
});

describe('reading the stored list', () => {
  it.each<{ note: string; stored: string | null; ids: string[] }>([
    { note: 'absent', stored: null, ids: [] },
    { note: 'empty', stored: '', ids: [] },
    { note: 'not JSON', stored: '[{"id":"a",', ids: [] },
    { note: 'an object', stored: JSON.stringify({ a: valid('a', 1) }), ids: [] },
    { note: 'a number', stored: '42', ids: [] },
    {
      note: 'malformed elements are skipped',
      stored: JSON.stringify([null, 'a', [], { id: 'x' }, valid('b', 2), valid('c', 3, { flat: [1, 2, 3] })]),
      ids: ['b'],
    },
    {
      note: 'unknown types are skipped',
      stored: JSON.stringify([valid('a', 1, { type: 'ssq' }), valid('b', 2, { type: '澳术' }), valid('c', 3, { type: 'hk' })]),
      ids: ['c'],
    },
    {
      note: 'the first of a repeated id wins, the rest sorted newest first',
      stored: JSON.stringify([valid('a', 1), valid('b', 5), valid('a', 9, { type: 'hk' })]),
      ids: ['b', 'a'],
    },
    {
      note: 'numbers written as texts are skipped',
      stored: JSON.stringify([
        valid('a', 1, { flat: ['1', '2', '3', '4', '5', '6'] }),
        valid('b', 2, { special: ['7'] }),
        valid('c', 3),
      ]),
      ids: ['c'],
    },
  ])('$note', ({ stored, ids }) => {
    if (stored !== null) localStorage.setItem(K, stored);
    const store = createPredictionStore();
    expect(store.allPredictions().map((p) => p.id)).toEqual(ids);
  });

  it('reads and rewrites 10,000 elements, dropping only the bad ones', () => {
    const list = Array.from({ length: 10_000 }, (_, i) =>
      i % 10 === 9 ? valid(`p${i}`, 1, { special: [50] }) : valid(`p${i}`, 1 + (i % 28), { flat: [1, 2, 3, 4, 5, 6 + (i % 40)] }),
    );
    localStorage.setItem(K, JSON.stringify(list));
    const store = createPredictionStore({ now: () => Date.parse('2027-01-01T00:00:00.000Z') });
    const read = store.allPredictions();
    expect(read).toHaveLength(9_000);
    expect(read[0].created_at).toBe(at(28));
    expect(read.at(-1)!.created_at).toBe(at(1));
    store.addPrediction('fc', [1, 2, 3, 4, 5, 6], [16]);
    const written = JSON.parse(localStorage.getItem(K)!) as { id: string; special: number[] }[];
    expect(written).toHaveLength(9_001);
    expect(written[0].special).toEqual([16]);
    expect(written.some((p) => p.special[0] === 50)).toBe(false);
    // A size test, not a timed one: a busy machine must not fail it.
  }, 60_000);
});

describe('reading the stored choices', () => {
  it.each<{ note: string; stored: string | null; expected: object }>([
    { note: 'absent', stored: null, expected: {} },
    { note: 'not JSON', stored: '{', expected: {} },
    { note: 'a list', stored: '[{"flat-0":"r"}]', expected: {} },
    {
      note: 'empty and non-text slots go, and entries left empty',
      stored: JSON.stringify({ a: { 'flat-0': 'r1', 'flat-1': '', 'special-0': 7 }, b: { 'flat-0': null }, c: 'r2', d: [] }),
      expected: { a: { 'flat-0': 'r1' } },
    },
  ])('$note', ({ stored, expected }) => {
    if (stored !== null) localStorage.setItem(C, stored);
    expect(createPredictionStore().allChoices()).toEqual(expected);
  });
});

describe('changes', () => {
  it('numbers new ids from the clock and a counter that starts at 1 for the run', () => {
    const store = createPredictionStore({ now: () => 1796624011030 });
    const first = store.addPrediction('dlt', [9, 10, 12, 14, 18], [11, 12]);
    expect(() => store.addPrediction('dlt', [1], [1])).toThrow(new PredictionInputError('需要 5 个平码和 2 个特码'));
    const second = store.addPrediction('hk', [1, 20, 21, 23, 22, 2], [7]);
    expect([first.id, second.id]).toEqual(['pred.mxcvjr4m1', 'pred.mxcvjr4m2']);
    expect(first.created_at).toBe('2026-12-07T06:13:31.030Z');
    expect(localStorage.getItem(K)).toBe(JSON.stringify([second, first]));
  });

  it('keeps choices through an edit of other numbers, and deletes them with the prediction', () => {
    const store = createPredictionStore();
    const p = store.addPrediction('aomen', [1, 2, 3, 4, 5, 6], [7], at(1));
    store.setChoice(p.id, 'flat-0', 'rec.a');
    store.setChoice(p.id, 'flat-2', 'rec.c');
    expect(store.setChoice(p.id, 'special-0', 'rec.s')).toEqual({ 'flat-0': 'rec.a', 'flat-2': 'rec.c', 'special-0': 'rec.s' });
    expect(store.updatePrediction(p.id, 'aomen', [1, 2, 9, 4, 5, 6], [7])).toEqual({ ...p, flat: [1, 2, 9, 4, 5, 6] });
    expect(JSON.parse(localStorage.getItem(C)!)).toEqual({ [p.id]: { 'flat-0': 'rec.a', 'special-0': 'rec.s' } });
    expect(store.predictionsWithChoices()).toEqual([
      { ...p, flat: [1, 2, 9, 4, 5, 6], choices: { 'flat-0': 'rec.a', 'special-0': 'rec.s' } },
    ]);
    expect(store.updatePrediction('gone', 'aomen', [1, 2, 3, 4, 5, 6], [7])).toBeNull();
    expect(store.deletePrediction(p.id)).toBe(true);
    expect(store.deletePrediction(p.id)).toBe(false);
    expect(localStorage.getItem(K)).toBe('[]');
    expect(localStorage.getItem(C)).toBe('{}');
  });

  it('replaces both documents with nothing', () => {
    localStorage.setItem(K, JSON.stringify([valid('a', 1)]));
    localStorage.setItem(C, JSON.stringify({ a: { 'flat-0': 'r' } }));
    expect(createPredictionStore().mergePredictions([], 'replace')).toEqual({ added: 0, updated: 0, choicesRestored: 0 });
    expect([localStorage.getItem(K), localStorage.getItem(C)]).toEqual(['[]', '{}']);
  });

  it('writes under the deployment key of a versioned page', () => {
    history.replaceState(null, '', '/kqalm/v1.0.3/');
    createPredictionStore().mergePredictions([{ ...(valid('a', 1) as MergeItem), choices: { 'flat-0': 'r' } }]);
    expect(localStorage.getItem(`${K}--v1.0.3`)).not.toBeNull();
    expect(localStorage.getItem(`${C}--v1.0.3`)).toBe('{"a":{"flat-0":"r"}}');
    expect(localStorage.getItem(K)).toBeNull();
  });
});

describe('storage that fails', () => {
  it('works on the in-memory copies when reading throws', () => {
    const blocked: LocalKeyStore = {
      get: () => {
        throw new DOMException('blocked', 'SecurityError');
      },
      set: () => undefined,
      remove: () => undefined,
    };
    const store = createPredictionStore({ keys: blocked });
    expect(store.allPredictions()).toEqual([]);
    const p = store.addPrediction('fc', [1, 2, 3, 4, 5, 6], [16]);
    store.setChoice(p.id, 'special-0', 'rec.1');
    expect(store.allPredictions()).toEqual([p]);
    expect(store.allChoices()).toEqual({ [p.id]: { 'special-0': 'rec.1' } });
    expect(store.unsaved()).toBe(false);
  });

  it('keeps a refused change for the run, says so, and stores everything once space is back', () => {
    localStorage.setItem(K, JSON.stringify([valid('old', 1)]));
    // Fill the real storage to its quota.
    const chunk = 'x'.repeat(256 * 1024);
    let n = 0;
    for (;;) {
      try {
        localStorage.setItem(`filler.${n}`, chunk);
        n += 1;
      } catch (e) {
        expect((e as DOMException).name).toBe('QuotaExceededError');
        break;
      }
    }
    for (let small = 1024; small >= 1; small >>= 1) {
      try {
        for (;;) localStorage.setItem(`filler.${n++}`, 'x'.repeat(small));
      } catch {
        /* full at this size */
      }
    }
    const store = createPredictionStore();
    const events: boolean[] = [];
    store.subscribe(() => events.push(store.unsaved()));
    const added = store.addPrediction('hk', [1, 2, 3, 4, 5, 6], [7], at(9));
    expect(store.unsaved()).toBe(true);
    expect(store.allPredictions().map((p) => p.id)).toEqual([added.id, 'old']);
    // The next start reads what the storage still holds.
    expect(
      createPredictionStore()
        .allPredictions()
        .map((p) => p.id),
    ).toEqual(['old']);

    for (let i = 0; i < n; i += 1) localStorage.removeItem(`filler.${i}`);
    store.setChoice(added.id, 'flat-0', 'rec.1');
    expect(store.unsaved()).toBe(true);
    store.deletePrediction('old');
    expect(store.unsaved()).toBe(false);
    expect(events).toEqual([true, false]);
    const next = createPredictionStore();
    expect(next.allPredictions().map((p) => p.id)).toEqual([added.id]);
    expect(next.allChoices()).toEqual({ [added.id]: { 'flat-0': 'rec.1' } });
  });
});
