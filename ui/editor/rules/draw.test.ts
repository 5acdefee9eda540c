import { describe, expect, it } from 'vitest';
import { drawSentence, readDraw } from './draw';

describe('readDraw', () => {
  it.each([
    {
      note: 'one special number',
      source: '香港特码 08',
      shu: 8,
      draw: { type: '香术', draw: '香术特码 08', numbers: [8], front: [], back: [8], hitIndex: 0, role: 'special' },
    },
    {
      note: "one flat number that is not the record's",
      source: '澳门平码3',
      shu: 8,
      draw: { type: '澳术', draw: '澳术平码 03', numbers: [3], front: [3], back: [], hitIndex: -1, role: 'flat' },
    },
    {
      note: '特别号 with blanks before the number',
      source: '体术 特别号   12',
      shu: 12,
      draw: { type: '体术', draw: '体术特码 12', numbers: [12], front: [], back: [12], hitIndex: 0, role: 'special' },
    },
    {
      note: 'the nearest type word to the role word wins',
      source: '福 记在香术特数 05',
      shu: 5,
      draw: { type: '香术', draw: '香术特码 05', numbers: [5], front: [], back: [5], hitIndex: 0, role: 'special' },
    },
    {
      note: 'a whole 福彩 draw',
      source: '福彩 03.07.12.19.25.31.09',
      shu: 31,
      draw: {
        type: '福术',
        draw: '福术 03.07.12.19.25.31.09',
        numbers: [3, 7, 12, 19, 25, 31, 9],
        front: [3, 7, 12, 19, 25, 31],
        back: [9],
        hitIndex: 5,
        role: null,
      },
    },
    {
      note: '大乐透 keeps two back numbers',
      source: '大乐透 01.02.03.04.05.06.07',
      shu: 40,
      draw: {
        type: '体术',
        draw: '体术 01.02.03.04.05.06.07',
        numbers: [1, 2, 3, 4, 5, 6, 7],
        front: [1, 2, 3, 4, 5],
        back: [6, 7],
        hitIndex: -1,
        role: null,
      },
    },
    {
      note: 'full-width dots and blanks inside the run, type word after it',
      source: '开奖 1． 2 ．3．44 澳门',
      shu: 44,
      draw: {
        type: '澳术',
        draw: '澳术 01.02.03.44',
        numbers: [1, 2, 3, 44],
        front: [1, 2, 3],
        back: [44],
        hitIndex: 3,
        role: null,
      },
    },
    {
      note: '体术 wins over a nearer type word',
      source: '体术开奖结果，澳 01.02.03.04.05.06.07',
      shu: 2,
      draw: {
        type: '体术',
        draw: '体术 01.02.03.04.05.06.07',
        numbers: [1, 2, 3, 4, 5, 6, 7],
        front: [1, 2, 3, 4, 5],
        back: [6, 7],
        hitIndex: 1,
        role: null,
      },
    },
    {
      note: '大乐透 reaches 60 characters',
      source: `大乐透${'。'.repeat(50)}01.02.03.04.05.06.07`,
      shu: 7,
      draw: {
        type: '体术',
        draw: '体术 01.02.03.04.05.06.07',
        numbers: [1, 2, 3, 4, 5, 6, 7],
        front: [1, 2, 3, 4, 5],
        back: [6, 7],
        hitIndex: 6,
        role: null,
      },
    },
  ])('$note: $source', ({ source, shu, draw }) => {
    expect(readDraw(source, shu)).toEqual(draw);
  });

  it.each([
    { note: 'three numbers', source: '福彩 03.07.12' },
    { note: 'no type word', source: '开奖 01.02.03.04.05.06.07' },
    { note: 'a type word 17 characters from the run', source: `香港${'，'.repeat(17)}01.02.03.04.05.06.07` },
    { note: '大乐透 61 characters from the run', source: `大乐透${'。'.repeat(61)}01.02.03.04.05.06.07` },
    { note: 'a role word without a number', source: '香港特码 未开' },
    { note: 'a role word with three digits', source: '香港特码 123' },
    { note: 'a role word, no type word near it', source: `特码 08${'。'.repeat(20)}香港` },
    { note: 'a date is not a draw', source: '澳门 2026.11.17' },
    { note: 'the draw lies past the first 120 characters', source: `${'记'.repeat(118)}福彩 03.07.12.19.25.31.09` },
    { note: 'an empty source', source: '' },
  ])('no draw for $note', ({ source }) => {
    expect(readDraw(source, 7)).toBeNull();
  });
});

describe('drawSentence', () => {
  it.each([
    { source: '香港特码 08', shu: 8, sentence: '本条术号 08 的特码' },
    { source: '澳门平码 05', shu: 5, sentence: '本条术号 05 的平码' },
    { source: '澳门平码 05', shu: 6, sentence: '本条术号 06 不在中奖号码内' },
    { source: '福彩 03.07.12.19.25.31.09', shu: 31, sentence: '本条术号 31 的号码排序第 6 位' },
    { source: '福彩 03.07.12.19.25.31.09', shu: 9, sentence: '本条术号 09 的号码排序第 7 位' },
    { source: '福彩 03.07.12.19.25.31.09', shu: 100, sentence: '本条术号 100 不在中奖号码内' },
  ])('$source with $shu', ({ source, shu, sentence }) => {
    expect(drawSentence(readDraw(source, shu)!, shu)).toBe(sentence);
  });
});
