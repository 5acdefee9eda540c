// The record wrappers the interface calls, against the cases of the records
// table that the generic runner (fixtures.test.ts) checks as whole answers:
// the wrappers must give the same answers through their own paths (packed
// rows, JSON.parse values, the refused-save form).
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { callCore, loadCore } from './index';
import {
  decideStoreLoad,
  dayPrecisionRepairs,
  recordFieldsError,
  recordOrder,
  saveRecordRow,
  standardOrder,
  storeReading,
  validateContent,
} from './records';
import { fixtureTable } from './testing/fixture_cases';

type Row = Record<string, any>;
interface Case {
  op: string;
  args: Row;
  expected: { ok: true; value: any } | { ok: false; error: string };
  note: string;
  tz?: string;
}
const cases = fixtureTable<{ cases: Case[] }>('records.json').cases;
const casesOf = (op: string) => cases.filter((c) => c.op === op);
const errorOf = (c: Case) => (c.expected.ok ? '' : c.expected.error);
const repeated = (v: unknown) =>
  typeof v === 'object' && v !== null && '$repeat' in v
    ? (v as { $repeat: [string, number][] }).$repeat.map(([t, n]) => t.repeat(n)).join('')
    : v;

beforeAll(loadCore);

describe('record wrappers agree with the shared cases', () => {
  it.each(casesOf('sortRecordIds'))('recordOrder and standardOrder: $note', (c) => {
    const rows = c.args.records as Row[];
    const ids = (c.expected as { value: string[] }).value;
    expect(recordOrder(rows).map((i) => rows[i].id)).toEqual(ids);
    expect(standardOrder(rows).map((i) => rows[i].id)).toEqual(ids);
    // The same order as JavaScript's own string comparison of the ids.
    const byJs = [...rows].sort((a, b) => {
      const ta = a.occurred_at ?? a.created_at,
        tb = b.occurred_at ?? b.created_at;
      return ta !== tb ? (ta < tb ? 1 : -1) : a.id < b.id ? -1 : a.id > b.id ? 1 : 0;
    });
    expect(byJs.map((r) => r.id)).toEqual(ids);
  });
  // The wrapper sends only the envelope's members, not the rows.
  it.each(casesOf('storeReading'))('storeReading of a JSON.parse value: $note', (c) => {
    expect(storeReading(c.args.value, c.args.label)).toEqual((c.expected as { value: unknown }).value);
  });
  it.each(casesOf('decideStoreLoad'))('decideStoreLoad: $note', (c) => {
    expect(decideStoreLoad(c.args.store, c.args.backup)).toEqual((c.expected as { value: unknown }).value);
  });
  it.each(casesOf('saveRecordRow'))('saveRecordRow: $note', (c) => {
    const fields = { ...c.args.fields, content: repeated(c.args.fields.content) };
    const answer = saveRecordRow({ ...c.args, fields } as Parameters<typeof saveRecordRow>[0]);
    if (!c.expected.ok) {
      expect(answer).toEqual({ ok: false, error: c.expected.error });
    } else {
      expect(answer.ok).toBe(true);
      // Text comparison: key order is part of the stored form.
      expect(JSON.stringify(answer.ok && answer.row)).toBe(JSON.stringify(c.expected.value));
    }
    const refusedForFields = !c.expected.ok && c.expected.error !== '这条记录不存在（可能已被删除）';
    expect(recordFieldsError(fields)).toBe(refusedForFields ? errorOf(c) : '');
  });
  it('recordOrder lists every position, also of a repeated id', () => {
    const twice = [
      { id: 'x', created_at: 'a' },
      { id: 'x', created_at: 'b' },
    ];
    expect(recordOrder(twice)).toEqual([1, 0]);
  });
  it('standardOrder (packed keys) answers as recordOrder (JSON rows) for odd rows', () => {
    const odd = [
      { id: 'x', created_at: 'a' },
      { id: 'x', created_at: 'b' },
      { id: 5, occurred_at: 7, created_at: 'b' },
      null,
      { id: 'a:3:b~', occurred_at: '2026-01-01T12:00:00.000Z', created_at: '' },
      { id: '😀', created_at: 'b' },
    ];
    expect(standardOrder(odd)).toEqual(recordOrder(odd));
    expect(standardOrder([])).toEqual([]);
  });
  describe('dayPrecisionRepairs (packed rows) in each zone', () => {
    const saved = process.env.TZ;
    afterAll(() => {
      if (saved === undefined) delete process.env.TZ;
      else process.env.TZ = saved;
    });
    it.each(casesOf('repairDayPrecision'))('$tz: $note', (c) => {
      process.env.TZ = c.tz;
      expect(dayPrecisionRepairs(c.args.rows)).toEqual((c.expected as { value: unknown }).value);
    });
  });
});

describe('the bridge itself', () => {
  it('answers an unknown operation with an error, not a crash', () => {
    expect(() => callCore('no-such-operation')).toThrow(/unknown operation/);
  });
  it('carries lone surrogates without failing', () => {
    expect(validateContent('\uD800')).toBe('ok');
  });
});
