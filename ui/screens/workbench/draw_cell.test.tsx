// @vitest-environment jsdom
// The workbench's draw cells from a real record index: its own words for the
// hit status, and "---" before the first back number in the drawer's form.
import { cleanup, render } from '@testing-library/react';
import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import { loadCore } from '../../core';
import { factsOf } from '../../core/testing/row_facts';
import { CompactDrawCell, FullDrawCell } from './draw_cell';

beforeAll(loadCore);
afterEach(cleanup);

const cases = [
  {
    note: 'a miss in a whole draw',
    source: '大乐透 01.02.03.04.05.06.07',
    shu: 9,
    workbench: '未中',
    numbers: ['01', '02', '03', '04', '05', '---06', '07'],
  },
  {
    note: 'a position hit among the back numbers',
    source: '大乐透 01.02.03.04.05.06.07',
    shu: 6,
    workbench: '排序第 6 位',
    numbers: ['01', '02', '03', '04', '05', '---06', '07'],
  },
  {
    note: 'a role hit',
    source: '澳术特码 05',
    shu: 5,
    workbench: '特码',
    numbers: ['05'],
  },
  {
    note: 'a role-form miss',
    source: '香港平码 07',
    shu: 3,
    workbench: '未中',
    numbers: ['07'],
  },
];

describe('workbench draw cells', () => {
  it.each(cases)('$note', ({ source, shu, workbench, numbers }) => {
    const facts = factsOf(source, shu);
    const compact = render(<CompactDrawCell facts={facts} />).container;
    expect(compact.querySelector('.pctag')!.textContent).toBe(workbench);
    cleanup();
    const full = render(<FullDrawCell facts={facts} onNumber={() => undefined} />).container;
    const cell = full.querySelector('.drawcell--full')!;
    const items = Array.from(cell.querySelectorAll('.drawcell__item'), (c) => c.textContent);
    expect(items).toEqual(numbers);
    expect(cell.lastElementChild!.textContent).toBe(workbench);
  });
});
