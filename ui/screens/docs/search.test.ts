// The reference search against the shipped document and the shipped drawings.
import { beforeAll, describe, expect, it } from 'vitest';
import { loadCore } from '../../core';
import { referenceSearch } from '../../core/knowledge';
import { figureTexts } from './figures';

beforeAll(loadCore);

const search = (q: string) => referenceSearch(q, figureTexts).map((h) => `${h.kind} ${h.name} ${h.score}`);

describe('reference search', () => {
  it.each([
    ['乾', ['palace 乾宫 5', 'bagua 乾 5', 'hexagram 乾为天 5', 'bagua 离 1']],
    ['6', ['bagua 乾 1']],
    ['东南', ['palace 巽宫 1', 'bagua 巽 1']],
    ['相位', ['figure 相位图 · 三观界形法术数图 3']],
    ['   ', []],
    ['', []],
    ['没有这个词', []],
  ])('%j', (query, expected) => {
    expect(search(query)).toEqual(expected);
  });

  it('puts 坎 first for 水, then the hexagrams that begin with 水, with 坎宫 at 1', () => {
    const hits = referenceSearch('水', figureTexts);
    expect(hits[0]).toMatchObject({ kind: 'bagua', id: 'ba.kan', score: 5, meta: '水 · 正北 · 水' });
    const threes = hits.filter((h) => h.score === 3);
    expect(threes.length).toBe(7);
    expect(threes.every((h) => h.kind === 'hexagram' && h.name.startsWith('水'))).toBe(true);
    expect(hits.indexOf(threes[0])).toBe(1);
    expect(hits.find((h) => h.kind === 'palace')).toMatchObject({ name: '坎宫', score: 1, meta: '正北 · 水' });
    // Ties of score and kind follow the locale's collation of the names.
    const collator = new Intl.Collator('zh-Hans-CN');
    const names = threes.map((h) => h.name);
    expect(names).toEqual([...names].sort(collator.compare));
  });

  it('gives a hexagram hit its trigrams as meta', () => {
    expect(referenceSearch('水雷屯', figureTexts)[0]).toMatchObject({ id: 'hx.0003', meta: '坎上 · 震下', score: 5 });
  });

  it('finds drawings by subtitle and caption as well', () => {
    expect(search('手稿')).toContain('figure 手稿原图 3');
    expect(search('形法术数')).toContain('figure 相位图 · 三观界形法术数图 2');
  });
});
