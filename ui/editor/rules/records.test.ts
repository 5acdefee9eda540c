import { describe, expect, it } from 'vitest';
import { parseRecords, sourceTable } from './records';

const row = (extra: Record<string, unknown> = {}) => ({ content: '三只鸟', shu: 3, ...extra });

describe('parseRecords counts what it cannot show', () => {
  it.each([
    { note: 'null', value: null },
    { note: 'a number', value: 7 },
    { note: 'a text', value: '三只鸟' },
    { note: 'a list', value: [row()] },
    { note: 'true', value: true },
    { note: 'empty content', value: row({ content: '' }) },
    { note: 'blank content', value: row({ content: ' \n\t ' }) },
    { note: 'content a number', value: row({ content: 5 }) },
    { note: 'no content', value: { shu: 3 } },
    { note: 'shu 101', value: row({ shu: 101 }) },
    { note: 'shu -1', value: row({ shu: -1 }) },
    { note: 'shu 7.5', value: row({ shu: 7.5 }) },
    { note: 'shu "7a"', value: row({ shu: '7a' }) },
    { note: 'shu as text "7"', value: row({ shu: '7' }) },
    { note: 'shu null', value: row({ shu: null }) },
    { note: 'no shu', value: { content: '三只鸟' } },
  ])('$note is unusable', ({ value }) => {
    expect(parseRecords({ records: [row(), value] })).toEqual({
      records: [expect.objectContaining({ index: 0 })],
      deleted: 0,
      bad: 1,
    });
  });

  it.each([
    { note: 'deleted_at set', extra: { deleted_at: '2026-11-17T08:00:00.000Z' }, deleted: 1 },
    { note: 'deleted true', extra: { deleted: true }, deleted: 1 },
    { note: 'a tombstone with a bad number is still a tombstone', extra: { deleted: true, shu: 'x' }, deleted: 1 },
    { note: 'deleted_at null', extra: { deleted_at: null }, deleted: 0 },
    { note: 'deleted_at blank', extra: { deleted_at: '  ' }, deleted: 0 },
    { note: 'deleted false', extra: { deleted: false }, deleted: 0 },
  ])('$note', ({ extra, deleted }) => {
    const parsed = parseRecords({ records: [row(extra)] });
    expect(parsed.deleted).toBe(deleted);
    expect(parsed.records).toHaveLength(1 - deleted);
    expect(parsed.bad).toBe(0);
  });

  it.each([
    { note: 'no object', document: 'text' },
    { note: 'records missing', document: { format: 'kq-almanac-kb' } },
    { note: 'records an object', document: { records: { a: row() } } },
  ])('a document with $note shows nothing', ({ document }) => {
    expect(parseRecords(document)).toEqual({ records: [], deleted: 0, bad: 0 });
  });

  it('keeps every row at its position in the document', () => {
    const parsed = parseRecords({ records: [null, row({ content: 'a' }), row({ deleted: true }), row({ content: 'b' })] });
    expect(parsed.records.map((r) => [r.index, r.content])).toEqual([
      [1, 'a'],
      [3, 'b'],
    ]);
    expect([parsed.deleted, parsed.bad]).toEqual([1, 1]);
  });

  it('counts 20,000 rows of mixed kinds', () => {
    const records = Array.from({ length: 20_000 }, (_, i) =>
      i % 10 === 0
        ? null
        : i % 10 === 1
          ? row({ deleted_at: '2026-01-01T00:00:00.000Z' })
          : i % 10 === 2
            ? row({ shu: 101 })
            : row({ shu: i % 101 }),
    );
    const parsed = parseRecords({ records });
    expect([parsed.records.length, parsed.deleted, parsed.bad]).toEqual([14_000, 2_000, 4_000]);
    expect(parsed.records[13_999].index).toBe(19_999);
  });
});

describe('parseRecords reads the fields', () => {
  const sources = [{ id: 'src.001', text: '香港特码 08' }];
  it.each([
    { note: 'source from the table', extra: { source_id: 'src.001' }, field: 'source', value: '香港特码 08' },
    {
      note: 'inline source wins, trimmed',
      extra: { source: '  福彩 01.02.03.04 ', source_id: 'src.001' },
      field: 'source',
      value: '福彩 01.02.03.04',
    },
    {
      note: 'blank inline source falls back to the table',
      extra: { source: '  ', source_id: 'src.001' },
      field: 'source',
      value: '香港特码 08',
    },
    { note: 'unknown source id', extra: { source_id: 'src.404' }, field: 'source', value: '' },
    {
      note: 'date',
      extra: { date: '2026-11-17 08:30', occurred_at: '2020-01-01T12:00:00.000Z' },
      field: 'date',
      value: '2026-11-17 08:30',
    },
    {
      note: 'occurred_at when no date',
      extra: { occurred_at: '2026-11-17T12:00:00.000Z' },
      field: 'date',
      value: '2026-11-17T12:00:00.000Z',
    },
    {
      note: 'occurred_at when date is not a text',
      extra: { date: 20261117, occurred_at: '2026-11-17' },
      field: 'date',
      value: '2026-11-17',
    },
    { note: 'no date', extra: {}, field: 'date', value: '' },
    { note: 'derivation', extra: { derivation: '三加五' }, field: 'derivation', value: '三加五' },
    { note: 'derivation not a text', extra: { derivation: 8 }, field: 'derivation', value: '' },
    { note: 'tags keep only texts', extra: { tags: ['鸟', 3, null, '晨间', ['x']] }, field: 'tags', value: ['鸟', '晨间'] },
    { note: 'tags not a list', extra: { tags: '鸟' }, field: 'tags', value: [] },
    { note: 'symbols', extra: { symbols: ['天', {}] }, field: 'symbols', value: ['天'] },
    { note: 'guas', extra: { guas: ['震', '坤'] }, field: 'guas', value: ['震', '坤'] },
    { note: 'shu 0', extra: { shu: 0 }, field: 'shu', value: 0 },
    { note: 'shu 100', extra: { shu: 100 }, field: 'shu', value: 100 },
  ])('$note', ({ extra, field, value }) => {
    const [record] = parseRecords({ sources, records: [row(extra)] }).records;
    expect(record[field as keyof typeof record]).toEqual(value);
  });
});

describe('sourceTable', () => {
  it.each([
    {
      note: 'a list of id and text',
      sources: [
        { id: 'a', text: 'x' },
        { id: 'b', text: 'y' },
      ],
      table: [
        ['a', 'x'],
        ['b', 'y'],
      ],
    },
    {
      note: 'an object of id to text',
      sources: { a: 'x', b: 'y' },
      table: [
        ['a', 'x'],
        ['b', 'y'],
      ],
    },
    {
      note: 'a later entry with the same id wins',
      sources: [
        { id: 'a', text: 'x' },
        { id: 'a', text: 'z' },
      ],
      table: [['a', 'z']],
    },
    {
      note: 'entries of the wrong shape left out',
      sources: [{ id: 'a' }, 'b', null, { id: 3, text: 'x' }, { id: 'c', text: 4 }],
      table: [],
    },
    { note: 'object values that are not texts left out', sources: { a: 5, b: 'y', c: null }, table: [['b', 'y']] },
    { note: 'a text', sources: 'src.001', table: [] },
    { note: 'a number', sources: 3, table: [] },
    { note: 'null', sources: null, table: [] },
  ])('$note', ({ sources, table }) => {
    expect([...sourceTable(sources)]).toEqual(table);
  });
});
