// Lists, file entries and pages.
import { describe, expect, it } from 'vitest';
import { lockBadge, readFileList, shortTime } from './files';
import { joinList, splitList } from './lists';
import { clampPage, pageCount, pageRows } from './paging';

describe('splitList and joinList', () => {
  it.each([
    ['鸟、晨间', ['鸟', '晨间']],
    ['鸟,晨间，雨', ['鸟', '晨间', '雨']],
    ['  鸟 \t 晨间\n雨  ', ['鸟', '晨间', '雨']],
    ['、、鸟,,，', ['鸟']],
    ['', []],
    ['   ', []],
    ['白鹭', ['白鹭']],
  ])('%j → %j', (text, list) => {
    expect(splitList(text)).toEqual(list);
  });

  it('reads back what it shows', () => {
    expect(splitList(joinList(['鸟', '晨间', '雨']))).toEqual(['鸟', '晨间', '雨']);
    expect(joinList(['鸟', '晨间'])).toBe('鸟、晨间');
  });
});

describe('file entries', () => {
  it.each([
    ['2026-11-17T08:30:12.000Z', '11-17 08:30'],
    ['2026-01-02T23:59:59.999Z', '01-02 23:59'],
    ['', ''],
  ])('shortTime %s → %s', (iso, short) => {
    expect(shortTime(iso)).toBe(short);
  });

  it.each([
    { note: 'no lock', lock: null, badge: '' },
    { note: 'my own lock', lock: { holder: '李四#9f00' }, badge: '' },
    { note: 'another holder', lock: { holder: '张三#1a2b' }, badge: '张三 编辑中' },
    { note: 'the same name in another browser', lock: { holder: '李四#0001' }, badge: '李四 编辑中' },
    { note: 'a holder without a name', lock: { holder: '#1a2b' }, badge: '他人 编辑中' },
    { note: 'a holder of markup', lock: { holder: '<b>x</b>#1a2b' }, badge: '<b>x</b> 编辑中' },
  ])('lockBadge: $note', ({ lock, badge }) => {
    expect(lockBadge(lock, '李四#9f00')).toBe(badge);
  });

  it('reads a list answer, keeping only entries with a name', () => {
    const body = {
      files: [
        { name: 'a', records: 3, updated_at: '2026-11-17T08:30:00.000Z', lock: null },
        { name: 'b', records: 'x', lock: { holder: '张三#1a2b', expires_at: '…' } },
        { records: 4 },
        null,
        'c',
      ],
    };
    expect(readFileList(body)).toEqual([
      { name: 'a', records: 3, updated_at: '2026-11-17T08:30:00.000Z', lock: null },
      { name: 'b', records: 0, updated_at: '', lock: { holder: '张三#1a2b', expires_at: '…' } },
    ]);
    expect(readFileList({ files: 'a' })).toEqual([]);
    expect(readFileList(null)).toEqual([]);
  });
});

describe('pages of 50', () => {
  const rows = Array.from({ length: 120 }, (_, i) => i);
  it('splits 120 records into 3 pages of 50, 50 and 20', () => {
    expect(pageCount(120)).toBe(3);
    expect([0, 1, 2].map((p) => pageRows(rows, p).length)).toEqual([50, 50, 20]);
    expect(pageRows(rows, 2)[0]).toBe(100);
  });

  it.each([
    [0, 1],
    [1, 1],
    [50, 1],
    [51, 2],
    [100, 2],
    [101, 3],
    [20_000, 400],
  ])('%i rows make %i pages', (n, pages) => {
    expect(pageCount(n)).toBe(pages);
  });

  it.each([
    { page: -1, rows: 120, clamped: 0 },
    { page: 3, rows: 120, clamped: 2 },
    { page: 2, rows: 60, clamped: 1 },
    { page: 5, rows: 0, clamped: 0 },
  ])('page $page of $rows rows is shown as $clamped', ({ page, rows: n, clamped }) => {
    expect(clampPage(page, n)).toBe(clamped);
  });
});
