// The record rules of the WebAssembly core against the records table the
// native suite reads, through the wrappers the interface calls.
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { callCore, loadCore } from './index';
import {
  decideStoreLoad,
  dayPrecisionRepairs,
  keySuffixOfPath,
  parseShu,
  planTagsByName,
  recordFieldsError,
  recordOrder,
  saveRecordRow,
  sortRecordIds,
  standardOrder,
  storeEnvelopeError,
  validateContent,
  validateShu,
} from './records';

const fixture = (name: string) =>
  JSON.parse(readFileSync(fileURLToPath(new URL(`../../core/tests/fixtures/${name}`, import.meta.url)), 'utf8'));
const records = fixture('records.json');

type Row = Record<string, any>;
const inputOf = (row: Row) => (row.special === 'NaN' ? NaN : row.special === 'Infinity' ? Infinity : row.input);
const contentOf = (row: Row) =>
  row.repeat ? (row.pad ?? '') + String(row.repeat).repeat(row.times) + (row.pad ?? '') : row.input;

beforeAll(loadCore);

describe('record rules agree with the native build', () => {
  it.each(records.validateContent as Row[])('validateContent %#', (row) => {
    expect(validateContent(contentOf(row))).toBe(row.expected);
  });
  it.each(records.validateShu as Row[])('validateShu %#', (row) => {
    expect(validateShu(inputOf(row))).toBe(row.expected);
  });
  it.each(records.parseShu as Row[])('parseShu %#', (row) => {
    expect(parseShu(inputOf(row))).toBe(row.expected);
  });
  it.each(records.compareRecords as Row[])('compareRecords $note', (group) => {
    expect(sortRecordIds(group.records)).toEqual(group.expected);
    // The same order as JavaScript's own string comparison of the ids.
    const byJs = [...group.records].sort((a: Row, b: Row) => {
      const ta = a.occurred_at ?? a.created_at, tb = b.occurred_at ?? b.created_at;
      return ta !== tb ? (ta < tb ? 1 : -1) : a.id < b.id ? -1 : a.id > b.id ? 1 : 0;
    });
    expect(byJs.map((r: Row) => r.id)).toEqual(group.expected);
  });
  it.each(records.storeDocument as Row[])('readStoreDocument %#', (row) => {
    const answer = callCore<{ ok: boolean; error?: string; text?: string }>('readStoreDocument', {
      text: row.text, label: row.label, now: row.now ?? '',
    });
    if (row.error) expect(answer).toEqual({ ok: false, error: row.error });
    else expect(answer).toEqual({ ok: true, text: row.written });
  });
  // Texts the core does not take as JSON have no parsed value to check.
  it.each(records.storeDocument.filter((r: Row) => !String(r.error ?? '').endsWith('不是有效的 JSON')) as Row[])(
    'envelope of a JSON.parse value %#',
    (row) => {
      expect(storeEnvelopeError(JSON.parse(row.text), row.label)).toBe(row.error ?? '');
    },
  );
  it.each(records.storeLoad as Row[])('decideStoreLoad %#', (row) => {
    const store = { state: row.store, message: row.storeMessage };
    let decision = decideStoreLoad(store, null);
    if (decision.choice === 'need-backup') decision = decideStoreLoad(store, { state: row.backup, message: row.backupMessage });
    expect(decision).toEqual({ choice: row.expected, error: row.error ?? '' });
  });
});

describe('store rules agree with the native build', () => {
  it.each(records.saveRecord as Row[])('saveRecordRow: $note', (row) => {
    const fields = { ...row.fields };
    if (row.repeatContent) fields.content = String(fields.content).repeat(row.repeatContent);
    const answer = saveRecordRow({ fields, editing: row.editing, existing: row.existing ?? null, now: row.now, newId: row.newId });
    if (row.error) {
      expect(answer).toEqual({ ok: false, error: row.error });
    } else {
      expect(answer.ok).toBe(true);
      // Text comparison: key order is part of the stored form.
      expect(JSON.stringify(answer.ok && answer.row)).toBe(JSON.stringify(row.row));
    }
    expect(recordFieldsError(fields) === '').toBe(!row.error || row.error === '这条记录不存在（可能已被删除）');
  });
  it('recordOrder lists every position, also of a repeated id', () => {
    for (const group of records.compareRecords as Row[]) {
      const order = recordOrder(group.records);
      expect(order.map((i) => group.records[i].id)).toEqual(group.expected);
    }
    const twice = [{ id: 'x', created_at: 'a' }, { id: 'x', created_at: 'b' }];
    expect(recordOrder(twice)).toEqual([1, 0]);
  });
  it('standardOrder (packed keys) answers as recordOrder (JSON rows)', () => {
    for (const group of records.compareRecords as Row[]) expect(standardOrder(group.records)).toEqual(group.expected.map((id: string) => group.records.findIndex((r: Row) => r.id === id)));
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
  describe('repairDayPrecision in each zone', () => {
    const saved = process.env.TZ;
    afterAll(() => {
      if (saved === undefined) delete process.env.TZ;
      else process.env.TZ = saved;
    });
    it.each(records.repairDayPrecision as Row[])('$tz $row.occurred_at $row.occurred_precision', (row) => {
      process.env.TZ = row.tz;
      const expected = row.expected === null ? [] : [{ index: 0, occurred_at: row.expected }];
      // The packed path for whole lists and the JSON operation answer alike.
      expect(dayPrecisionRepairs([row.row])).toEqual(expected);
      expect(callCore('repairDayPrecision', { rows: [row.row] })).toEqual(expected);
    });
  });
  it.each(records.keySuffix as Row[])('keySuffix $path', (row) => {
    expect(keySuffixOfPath(row.path, row.version)).toBe(row.expected);
  });
  it.each(records.planTagsByName as Row[])('planTagsByName: $note', (row) => {
    const plan = planTagsByName({ existing: row.existing, names: row.names, now: row.now, newIds: row.newIds });
    expect(plan.ids).toEqual(row.ids);
    expect(JSON.stringify(plan.created)).toBe(JSON.stringify(row.created));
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
