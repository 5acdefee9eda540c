// @vitest-environment jsdom
// The hit status and the drawn numbers as a list row draws them, from a real
// record index: the list's own words, and "---" before the first back number.
import { cleanup, render } from '@testing-library/react';
import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import { loadCore } from '../core';
import { factsOf } from '../core/testing/row_facts';
import { DrawLine } from './draw_line';

beforeAll(loadCore);
afterEach(cleanup);

// The text of each child of `el`, "---" and the marked numbers included.
const pieces = (el: Element | null) => Array.from(el?.children ?? [], (c) => c.textContent);

const cases = [
  {
    note: 'a miss in a whole draw',
    source: '大乐透 01.02.03.04.05.06.07',
    shu: 9,
    list: { text: '未中', title: '未在中奖号码', kind: 'miss' },
    numbers: ['01', '02', '03', '04', '05', '---06', '07'],
  },
  {
    note: 'a position hit among the back numbers',
    source: '大乐透 01.02.03.04.05.06.07',
    shu: 6,
    list: { text: '第6位', title: '号码排序第 6 位', kind: 'hit' },
    numbers: ['01', '02', '03', '04', '05', '---06', '07'],
  },
  {
    note: 'a role hit',
    source: '澳术特码 05',
    shu: 5,
    list: { text: '特码', title: '未在中奖号码', kind: 'hit' },
    numbers: ['05'],
  },
  {
    note: 'a role-form miss',
    source: '香港平码 07',
    shu: 3,
    list: { text: '未中', title: '未在中奖号码', kind: 'miss' },
    numbers: ['07'],
  },
];

describe('list row draw line', () => {
  it.each(cases)('$note', ({ source, shu, list, numbers }) => {
    const { container } = render(<DrawLine facts={factsOf(source, shu)} />);
    const chip = container.querySelector('.statuschip')!;
    expect({ text: chip.textContent, title: chip.getAttribute('title'), kind: chip.className }).toEqual({
      ...list,
      kind: `statuschip statuschip--${list.kind}`,
    });
    // Only a whole draw lists its numbers in a list row.
    const drawn = pieces(container.querySelector('.drawline__numbers'));
    expect(drawn).toEqual(numbers.length > 1 ? numbers : []);
  });
});
