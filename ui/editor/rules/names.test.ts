import { describe, expect, it } from 'vitest';
import { displayName, holderId, holderName, isFileName, newFileSuggestion, randomHex, suggestedImportName } from './names';

const now = new Date('2026-11-17T23:30:00.000Z');

describe('isFileName', () => {
  it.each([
    ['backup-v1_1_0-pc-20261206-120000123', true],
    ['a', true],
    ['A'.repeat(64), true],
    ['A'.repeat(65), false],
    ['', false],
    ['a b', false],
    [' a', false],
    ['未命名-2026-11-17', false],
    ['../etc', false],
    ['a.json', false],
    ['a/b', false],
    ['<img src=x>', false],
  ])('%s → %s', (name, ok) => {
    expect(isFileName(name)).toBe(ok);
  });

  it('accepts the suggestion it makes for a new file', () => {
    expect(newFileSuggestion(now)).toBe('untitled-2026-11-17');
    expect(isFileName(newFileSuggestion(now))).toBe(true);
  });
});

describe('suggestedImportName', () => {
  it.each([
    ['kq-almanac-20261201-0830.json', 'kq-almanac-20261201-0830'],
    ['kq-almanac-20261201-0830.JSON', 'kq-almanac-20261201-0830'],
    ['my backup (1).json', 'my-backup--1-'],
    ['我的备份.json', '----'],
    ['notes', 'notes'],
    ['a.b.json', 'a-b'],
    ['.json', 'import-2026-11-17'],
    [`${'x'.repeat(70)}.json`, 'x'.repeat(64)],
    ['"><img src=x onerror=alert(1)>.json', '---img-src-x-onerror-alert-1--'],
  ])('%s → %s', (picked, name) => {
    expect(suggestedImportName(picked, now)).toBe(name);
    expect(isFileName(suggestedImportName(picked, now))).toBe(true);
  });
});

describe('displayName', () => {
  it.each([
    ['  张三 ', '张三'],
    ['', '访客'],
    ['   ', '访客'],
    ['一二三四五六七八九十甲乙丙', '一二三四五六七八九十甲乙'],
    ['🐦🐦🐦🐦🐦🐦🐦🐦🐦🐦🐦🐦🐦', '🐦🐦🐦🐦🐦🐦🐦🐦🐦🐦🐦🐦'],
  ])('%s → %s', (input, name) => {
    expect(displayName(input)).toBe(name);
  });
});

describe('holderId', () => {
  it.each([
    { note: 'none stored', stored: null, name: '张三', id: '张三#1a2b' },
    { note: 'stored for this name', stored: '张三#9f00', name: '张三', id: '张三#9f00' },
    { note: 'stored for another name', stored: '李四#9f00', name: '张三', id: '张三#1a2b' },
    { note: 'stored for a longer name with the same start', stored: '张三丰#9f00', name: '张三', id: '张三#1a2b' },
    { note: 'no name', stored: null, name: '', id: '访客#1a2b' },
    { note: 'a guest keeps its id', stored: '访客#0000', name: '访客', id: '访客#0000' },
  ])('$note', ({ stored, name, id }) => {
    expect(holderId(stored, name, '1a2b3c4d5e6f')).toBe(id);
  });
});

describe('holderName', () => {
  it.each([
    ['张三#1a2b', '张三'],
    ['#1a2b', '他人'],
    ['', '他人'],
    ['no-hash', 'no-hash'],
    ['a#b#c', 'a'],
  ])('%s → %s', (holder, name) => {
    expect(holderName(holder)).toBe(name);
  });
});

describe('randomHex', () => {
  it('takes its bytes from the secure source', () => {
    const source = {
      getRandomValues: <T extends ArrayBufferView | null>(a: T) => (new Uint8Array(a!.buffer).set([0, 1, 0xab, 0xff, 16, 9]), a),
    };
    expect(randomHex(6, source as Pick<Crypto, 'getRandomValues'>)).toBe('0001abff1009');
  });

  it('still gives 12 hex digits without one', () => {
    expect(randomHex(6, undefined)).toMatch(/^[0-9a-f]{12}$/);
  });
});
