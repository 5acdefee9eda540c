// @vitest-environment jsdom
// What the record row, the draw block and the file item put into the page:
// hostile texts arrive as text, never as elements.
import { describe, expect, it } from 'vitest';
import type { ParsedRecord } from '../rules/records';
import { fileItem } from './file_list';
import { recordRow } from './record_list';

const hostile = [
  '<img src=x onerror="window.hacked=1">',
  '</script><script>window.hacked=1</script>',
  `"'><svg onload=window.hacked=1>`,
];

const record = (extra: Partial<ParsedRecord> = {}): ParsedRecord => ({
  index: 0,
  content: '三只鸟',
  source: '',
  shu: 7,
  date: '',
  derivation: '',
  tags: [],
  symbols: [],
  guas: [],
  ...extra,
});
const row = (r: ParsedRecord, extra: Partial<Parameters<typeof recordRow>[1]> = {}) =>
  recordRow(
    { record: r, tier: null },
    { query: '', expanded: true, readonly: false, onToggle: () => {}, onEdit: () => {}, onDelete: () => {}, ...extra },
  );

const elementsOf = (el: Element) => [...new Set([el, ...el.querySelectorAll('*')].map((e) => e.tagName.toLowerCase()))].sort();

describe('record row', () => {
  it.each(hostile)('shows %s in content, tags, symbols, gua and derivation as text', (text) => {
    const el = row(
      record({ content: text, tags: [text], symbols: [text], guas: [text], derivation: text, date: text, source: text }),
    );
    expect(elementsOf(el)).toEqual(['button', 'dd', 'div', 'dl', 'dt', 'li', 'p', 'span']);
    expect(el.querySelector('.rec__content')!.textContent).toBe(text);
    expect(el.querySelector('.rec__full')!.textContent).toBe(text);
    expect([...el.querySelectorAll('dd')].map((d) => d.textContent)).toEqual([text, text, text, text]);
    expect(el.querySelector('.chip')!.textContent).toBe(text);
    expect(el.querySelector('[onerror],[onload]')).toBeNull();
  });

  it('marks the query in the number and the content, in marks of text', () => {
    const el = row(record({ content: '<b>7</b>只', shu: 7 }), { query: '7', expanded: false });
    expect([...el.querySelectorAll('mark')].map((m) => m.textContent)).toEqual(['7', '7']);
    expect(el.querySelector('.rec__content')!.textContent).toBe('<b>7</b>只');
    expect(el.querySelector('b')).toBeNull();
  });

  it.each([
    { tier: 1, label: '术 = 7' },
    { tier: 3, label: '数位含 7' },
    { tier: 4, label: '相关' },
  ] as const)('shows the label of tier $tier', ({ tier, label }) => {
    const el = recordRow(
      { record: record(), tier },
      { query: '7', expanded: false, readonly: false, onToggle: () => {}, onEdit: () => {}, onDelete: () => {} },
    );
    expect(el.querySelector('.rec__tier')!.textContent).toBe(label);
  });

  it('collapsed: the arrow, "未记录时间", and no details', () => {
    const el = row(record(), { expanded: false });
    expect(el.querySelector('.rec__arrow')!.textContent).toBe('›');
    expect(el.querySelector('.rec__meta')!.textContent).toBe('未记录时间');
    expect(el.querySelector('.rec__more')).toBeNull();
  });

  it('expanded without details says so, with the buttons disabled when read-only', () => {
    const el = row(record(), { readonly: true });
    expect(el.querySelector('.rec__arrow')!.textContent).toBe('⌄');
    expect(el.querySelector('.rec__none')!.textContent).toBe('这条没有推算过程 / 标签 / 象卦。');
    expect([...el.querySelectorAll('button')].map((b) => [b.textContent, b.disabled])).toEqual([
      ['编辑', true],
      ['删除', true],
    ]);
  });

  it("expanded with a draw: the balls, the record's number filled, and the sentence", () => {
    const el = row(record({ source: '福彩 03.07.12.19.25.31.09', shu: 31 }));
    expect(el.querySelector('.draw__head')!.textContent).toBe('中奖号码福术');
    expect([...el.querySelectorAll('.draw__balls > span')].map((b) => b.textContent).join(' ')).toBe('03 07 12 19 25 31 --- 09');
    expect(el.querySelector('.ball--hit')!.textContent).toBe('31');
    expect(el.querySelector('.draw__line')!.textContent).toBe('本条术号 31 的号码排序第 6 位');
  });

  it('lists the details joined by " · "', () => {
    const el = row(record({ tags: ['鸟', '晨间'], guas: ['震'] }));
    expect([...el.querySelectorAll('dt, dd')].map((d) => d.textContent)).toEqual(['标签', '鸟 · 晨间', '卦', '震']);
  });

  it.each(['Enter', ' '])('toggles with the key %j', (key) => {
    let toggles = 0;
    const el = row(record(), { expanded: false, onToggle: () => toggles++ });
    el.querySelector('.rec__head')!.dispatchEvent(new KeyboardEvent('keydown', { key, cancelable: true }));
    expect(toggles).toBe(1);
  });
});

describe('file item', () => {
  it.each(hostile)('shows the file name and holder %s as text', (text) => {
    const el = fileItem(
      { name: text, records: 3, updated_at: '2026-11-17T08:30:00.000Z', lock: { holder: `${text}#1a2b` } },
      { current: true, holder: '我#0000', onOpen: () => {} },
    );
    expect(elementsOf(el)).toEqual(['button', 'li', 'span']);
    expect(el.querySelector('.file__name')!.textContent).toBe(text);
    expect(el.querySelector('.file__meta')!.textContent).toBe(`3 条11-17 08:30${text} 编辑中`);
    expect(el.querySelector('.file')!.getAttribute('aria-current')).toBe('true');
  });
});
