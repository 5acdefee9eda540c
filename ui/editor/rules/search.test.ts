import { describe, expect, it } from 'vitest';
import type { ParsedRecord } from './records';
import { orderByDate, searchRecords, tierLabel, tierOf } from './search';

let next = 0;
const rec = (shu: number, content: string, date = ''): ParsedRecord => ({
  index: next++,
  content,
  source: '',
  shu,
  date,
  derivation: '',
  tags: [],
  symbols: [],
  guas: [],
});

describe('orderByDate', () => {
  it('puts the latest date first, undated records last, equal dates in document order', () => {
    const records = [
      rec(1, 'a', '2026-11-01'),
      rec(2, 'b'),
      rec(3, 'c', '2026-11-17 08:30'),
      rec(4, 'd', '2026-11-01'),
      rec(5, 'e', '2026-11-17'),
      rec(6, 'f'),
    ];
    expect(
      orderByDate(records)
        .map((r) => r.content)
        .join(''),
    ).toBe('ceadbf');
  });
});

describe('tierOf', () => {
  it.each([
    { query: '7', shu: 7, content: '白鹭', tier: 1 },
    { query: '7', shu: 17, content: '门口7只鸟', tier: 2 },
    { query: '7', shu: 17, content: '门口', tier: 3 },
    { query: '7', shu: 27, content: '门口', tier: 3 },
    { query: '7', shu: 70, content: '门口', tier: 3 },
    { query: '7', shu: 3, content: '门口', tier: null },
    { query: '07', shu: 7, content: '门口', tier: 1 },
    { query: '007', shu: 7, content: '门口', tier: 1 },
    { query: '07', shu: 70, content: '门口', tier: null },
    { query: '07', shu: 3, content: '第07位', tier: 2 },
    { query: '07', shu: 3, content: '7只和0只', tier: 4 },
    { query: '100', shu: 100, content: '门口', tier: 1 },
    { query: '10', shu: 100, content: '门口', tier: 3 },
    { query: '雨天', shu: 3, content: '天下雨', tier: 4 },
    { query: '雨天', shu: 3, content: '又是雨天', tier: 2 },
    { query: '雨天', shu: 3, content: '下雨了', tier: null },
    { query: '鸟', shu: 3, content: '门口', tier: null },
    { query: 'a7', shu: 7, content: '门口', tier: null },
    { query: 'a7', shu: 7, content: '7号a', tier: 4 },
  ])('$query on $shu "$content" is tier $tier', ({ query, shu, content, tier }) => {
    expect(tierOf(rec(shu, content), query)).toBe(tier);
  });

  it('never gives tier 4 to a one-character query', () => {
    for (const content of ['天下雨', '7', '', '白鹭7'])
      for (const query of ['天', '7', '鸟']) expect(tierOf(rec(3, content), query)).not.toBe(4);
  });
});

describe('searchRecords', () => {
  it('lists the query 7 by tier, then by date', () => {
    const records = orderByDate([
      rec(17, '七只', '2026-11-05'),
      rec(3, '门口7只鸟', '2026-11-01'),
      rec(7, '白鹭', '2026-11-02'),
      rec(17, '第7位', '2026-11-03'),
      rec(70, '喜鹊', '2026-11-09'),
      rec(7, '麻雀', '2026-11-04'),
      rec(5, '无关'),
    ]);
    const hits = searchRecords(records, ' 7 ');
    expect(hits.map((h) => [h.tier, h.record.shu, h.record.content])).toEqual([
      [1, 7, '麻雀'],
      [1, 7, '白鹭'],
      [2, 17, '第7位'],
      [2, 3, '门口7只鸟'],
      [3, 70, '喜鹊'],
      [3, 17, '七只'],
    ]);
  });

  it('without a query shows every record in date order, without tiers', () => {
    const records = orderByDate([rec(1, 'a', '2026-01-01'), rec(2, 'b', '2026-02-01')]);
    expect(searchRecords(records, '  ').map((h) => [h.tier, h.record.content])).toEqual([
      [null, 'b'],
      [null, 'a'],
    ]);
  });

  it('sorts 20,000 records into their tiers', () => {
    const records = orderByDate(
      Array.from({ length: 20_000 }, (_, i) =>
        rec(i % 101, i % 4 === 0 ? '门口7只' : '白鹭', `2026-${String((i % 12) + 1).padStart(2, '0')}`),
      ),
    );
    const hits = searchRecords(records, '7');
    const count = (t: number) => hits.filter((h) => h.tier === t).length;
    expect(count(1)).toBe(records.filter((r) => r.shu === 7).length);
    expect(count(2)).toBe(records.filter((r) => r.shu !== 7 && r.content.includes('7')).length);
    expect(count(3)).toBe(records.filter((r) => r.shu !== 7 && !r.content.includes('7') && String(r.shu).includes('7')).length);
    expect(hits.map((h) => h.tier)).toEqual([...hits.map((h) => h.tier)].sort());
  });
});

describe('tierLabel', () => {
  it.each([
    { tier: 1, label: '术 = 07' },
    { tier: 2, label: '' },
    { tier: 3, label: '数位含 07' },
    { tier: 4, label: '相关' },
    { tier: null, label: '' },
  ] as const)('tier $tier', ({ tier, label }) => {
    expect(tierLabel(tier, ' 07 ')).toBe(label);
  });
});
