import { describe, expect, it } from 'vitest';
import { appendRecord, markDeleted, readForm, undoTombstone, updateRecord, type FormInput } from './edits';

const input = (extra: Partial<FormInput> = {}): FormInput => ({
  content: '两只鸟',
  shu: '7',
  date: '',
  tags: '',
  symbols: '',
  guas: '',
  derivation: '',
  ...extra,
});
const now = '2026-11-17T08:30:00.000Z';

describe('readForm', () => {
  it.each([
    { note: 'empty content', extra: { content: '' }, error: '内容不能为空' },
    { note: 'blank content', extra: { content: ' \n ' }, error: '内容不能为空' },
    { note: 'no number', extra: { shu: '' }, error: '术（数）只能是 0–100 的整数' },
    { note: 'number 101', extra: { shu: '101' }, error: '术（数）只能是 0–100 的整数' },
    { note: 'number -1', extra: { shu: '-1' }, error: '术（数）只能是 0–100 的整数' },
    { note: 'number 7.5', extra: { shu: '7.5' }, error: '术（数）只能是 0–100 的整数' },
    { note: 'number 7a', extra: { shu: '7a' }, error: '术（数）只能是 0–100 的整数' },
    { note: 'number ７ (full width)', extra: { shu: '７' }, error: '术（数）只能是 0–100 的整数' },
  ])('refuses $note', ({ extra, error }) => {
    expect(readForm(input(extra))).toEqual({ ok: false, error });
  });

  it.each([
    { shu: '0', value: 0 },
    { shu: '07', value: 7 },
    { shu: ' 100 ', value: 100 },
  ])('reads the number $shu', ({ shu, value }) => {
    const reading = readForm(input({ shu }));
    expect(reading.ok && reading.fields.shu).toBe(value);
  });

  it('trims the texts and splits the lists', () => {
    expect(
      readForm(
        input({
          content: ' 两只鸟 ',
          date: ' 2026-11-17 ',
          tags: '鸟、晨间',
          symbols: '天, 地',
          guas: '震 坤',
          derivation: ' 三加四 ',
        }),
      ),
    ).toEqual({
      ok: true,
      fields: {
        content: '两只鸟',
        shu: 7,
        date: '2026-11-17',
        tags: ['鸟', '晨间'],
        symbols: ['天', '地'],
        guas: ['震', '坤'],
        derivation: '三加四',
      },
    });
  });
});

const fields = (extra = {}) => ({
  content: '三只鸟',
  shu: 3,
  date: '',
  tags: [],
  symbols: [],
  guas: [],
  derivation: '',
  ...extra,
});

describe('appendRecord', () => {
  it('adds a row with the new id, both times and no tombstone', () => {
    const document: Record<string, unknown> = { format: 'kq-almanac-kb', records: [{ content: 'a', shu: 1 }] };
    expect(appendRecord(document, fields({ tags: ['鸟'] }), now, 'web.0123456789ab')).toBe(1);
    expect((document.records as unknown[])[1]).toEqual({
      id: 'web.0123456789ab',
      content: '三只鸟',
      shu: 3,
      tags: ['鸟'],
      symbols: [],
      guas: [],
      created_at: now,
      updated_at: now,
      deleted_at: null,
    });
  });

  it('writes date and derivation only when given', () => {
    const document: Record<string, unknown> = {};
    appendRecord(document, fields({ date: '2026-11-17 08:30', derivation: '三加四' }), now, 'web.1');
    expect((document.records as Record<string, unknown>[])[0]).toMatchObject({ date: '2026-11-17 08:30', derivation: '三加四' });
  });
});

describe('updateRecord', () => {
  const stored = () => ({
    id: 'rec.1',
    content: '旧',
    source_id: 'src.001',
    shu: 9,
    tags: ['旧'],
    date: '2026-01-01',
    occurred_at: '2026-01-01T12:00:00.000Z',
    derivation: '旧的',
    created_at: '2025-01-01T00:00:00.000Z',
    extra: { kept: true },
  });

  it('changes the edited fields and leaves every other member', () => {
    const document = { records: [stored()] };
    expect(updateRecord(document, 0, fields({ date: '2026-11-17', tags: ['新'], derivation: '新的' }), now)).toBeNull();
    expect(document.records[0]).toEqual({
      ...stored(),
      content: '三只鸟',
      shu: 3,
      tags: ['新'],
      symbols: [],
      guas: [],
      date: '2026-11-17',
      derivation: '新的',
      updated_at: now,
    });
  });

  it('removes date and derivation when they are emptied, and the occurrence the date fell back to', () => {
    const document = { records: [stored()] };
    updateRecord(document, 0, fields(), now);
    const row = document.records[0] as Record<string, unknown>;
    expect(['date', 'occurred_at', 'derivation'].filter((k) => k in row)).toEqual([]);
    expect(row).toMatchObject({ id: 'rec.1', source_id: 'src.001', created_at: '2025-01-01T00:00:00.000Z' });
  });

  it.each([
    { note: 'past the end', records: [stored()], index: 1 },
    { note: 'a row that is not an object', records: [7], index: 0 },
  ])('answers an error for a row $note', ({ records, index }) => {
    expect(updateRecord({ records }, index, fields(), now)).toBe('这条记录不存在了，请刷新');
  });
});

describe('markDeleted', () => {
  it('leaves a tombstone with the time, and can take it back', () => {
    const document = { records: [{ id: 'rec.1', content: 'a', shu: 1, updated_at: '2025-01-01T00:00:00.000Z' }] };
    const tombstone = markDeleted(document, 0, now);
    expect(document.records[0]).toEqual({ id: 'rec.1', content: 'a', shu: 1, updated_at: now, deleted_at: now });
    if (typeof tombstone === 'string') throw new Error(tombstone);
    undoTombstone(tombstone);
    expect(document.records[0]).toEqual({ id: 'rec.1', content: 'a', shu: 1, updated_at: '2025-01-01T00:00:00.000Z' });
  });

  it('answers an error for a missing row', () => {
    expect(markDeleted({ records: [] }, 0, now)).toBe('这条记录不存在了，请刷新');
  });
});
