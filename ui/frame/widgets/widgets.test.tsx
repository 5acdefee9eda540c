// @vitest-environment jsdom
import { cleanup, render } from '@testing-library/react';
import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import { loadCore } from '../../core';
import { BirdDoodle, Icon, iconNames, LineGlyph, PageHeader, PalaceMark, RingEmblem } from './index';

beforeAll(loadCore);
afterEach(cleanup);

const num = (el: Element, attr: string) => Number(el.getAttribute(attr));

describe('LineGlyph', () => {
  it('draws the first bit lowest, solid as one bar and broken as two', () => {
    const { container } = render(<LineGlyph bits={[1, 0, 0]} />);
    const svg = container.querySelector('svg')!;
    expect(num(svg, 'width')).toBe(18);
    expect(num(svg, 'height')).toBe(3 * 3 + 2 * 3);
    expect(svg.getAttribute('fill')).toBe('var(--text-2)');
    const lines = [...svg.children];
    expect(lines.map((l) => l.getAttribute('data-line'))).toEqual(['solid', 'broken', 'broken']);
    // bottom line at the bottom edge
    expect(num(lines[0], 'y')).toBe(12);
    const halves = lines[1].querySelectorAll('rect');
    expect([...halves].map((r) => [num(r, 'x'), num(r, 'width')])).toEqual([
      [0, 7.5],
      [10.5, 7.5],
    ]);
    expect(num(halves[0], 'y')).toBe(6);
  });

  it('follows the width, thickness and gap given', () => {
    const { container } = render(<LineGlyph bits={[1, 1, 1, 0, 0, 0]} width={30} thickness={4} gap={2} />);
    const svg = container.querySelector('svg')!;
    expect(num(svg, 'height')).toBe(6 * 4 + 5 * 2);
    expect(num(svg.querySelector('[data-line="solid"]')!, 'width')).toBe(30);
    expect(num(svg.querySelector('[data-line="broken"] rect')!, 'width')).toBe(13.5);
  });

  it('draws in the colour given instead of the secondary text colour', () => {
    const { container } = render(<LineGlyph bits={[1, 0]} color="var(--gold)" />);
    expect(container.querySelector('svg')!.getAttribute('fill')).toBe('var(--gold)');
  });
});

describe('RingEmblem', () => {
  it('places the eight trigrams of the ring on radius 76, top line = third bit', () => {
    const { container } = render(
      <RingEmblem size={120}>
        <b>05</b>
      </RingEmblem>,
    );
    const svg = container.querySelector('svg')!;
    expect(num(svg, 'width')).toBe(120);
    expect(svg.getAttribute('viewBox')).toBe('0 0 200 200');
    const trigrams = svg.querySelectorAll('[data-trigram]');
    expect([...trigrams].map((t) => t.getAttribute('data-trigram'))).toEqual(['离', '坤', '兑', '乾', '坎', '艮', '震', '巽']);
    // 离 at -90°: centred at (100, 24); lines 1,0,1 → top solid, middle broken, bottom solid
    const li = trigrams[0];
    const rows = [...li.children];
    expect(rows[0].tagName).toBe('rect');
    expect(num(rows[0], 'x')).toBeCloseTo(90);
    expect(num(rows[0], 'y') + 1.1).toBeCloseTo(19);
    expect(rows[1].tagName).toBe('g');
    // 震 (1,0,0) at 180°: only its bottom line is solid
    const zhen = [...trigrams[6].children];
    expect(zhen.map((r) => r.tagName)).toEqual(['g', 'g', 'rect']);
    expect(num(zhen[2], 'x')).toBeCloseTo(100 - 76 - 10);
    expect(container.querySelector('.ring__center')!.textContent).toBe('05');
  });

  it('has no centre slot without content', () => {
    const { container } = render(<RingEmblem />);
    expect(container.querySelector('.ring__center')).toBeNull();
    expect(num(container.querySelector('svg')!, 'width')).toBe(96);
  });
});

describe('PalaceMark', () => {
  it('draws the eight outer cells and the centre at the size given', () => {
    const { container } = render(<PalaceMark size={48} />);
    const svg = container.querySelector('svg')!;
    expect(num(svg, 'width')).toBe(48);
    expect(svg.getAttribute('viewBox')).toBe('0 0 66 66');
    const cells = [...svg.querySelectorAll('[data-trigram]')];
    expect(cells).toHaveLength(8);
    // 乾 solid ×3, 坤 broken ×3 (each broken bar is two pieces)
    const pieces = (name: string) =>
      [...cells.find((c) => c.getAttribute('data-trigram') === name)!.children].map(
        (p) => (p.getAttribute('d')!.match(/M/g) ?? []).length,
      );
    expect(pieces('乾')).toEqual([1, 1, 1]);
    expect(pieces('坤')).toEqual([2, 2, 2]);
    expect(pieces('巽')).toEqual([1, 1, 2]);
    // The ring as a square: 离 on top in the middle, 坎 below it, 震 left, 兑 right.
    const centreOf = (c: Element) => {
      const [x, y] = c.children[1].getAttribute('d')!.slice(1).split(/[ H]/).map(Number);
      return [x + 6, y];
    };
    const centres = Object.fromEntries(cells.map((c) => [c.getAttribute('data-trigram'), centreOf(c)]));
    expect(centres).toEqual({
      巽: [11, 11],
      离: [33, 11],
      坤: [55, 11],
      震: [11, 33],
      兑: [55, 33],
      艮: [11, 55],
      坎: [33, 55],
      乾: [55, 55],
    });
  });
});

describe('PageHeader', () => {
  it.each([
    [0, false],
    ['', false],
    [undefined, false],
    [12, true],
    ['—', true],
  ])('count %j shown: %s', (count, shown) => {
    const { container } = render(<PageHeader kicker="Veydra · 观象" title="观象" count={count as never} />);
    expect(container.querySelector('.pagehead__count') !== null).toBe(shown);
  });

  it.each([
    [0, null],
    [3, '3条'],
    ['—', '—条'],
  ])('count %j with the unit 条 reads %j', (count, text) => {
    const { container } = render(<PageHeader title="观象" count={count} unit="条" />);
    expect(container.querySelector('.pagehead__count')?.textContent ?? null).toBe(text);
  });

  it('lays out kicker, mark, title, action and description with their classes', () => {
    const { container, getByRole } = render(
      <PageHeader kicker="K" title="术普" action={<button>+</button>} description="说明" className="obs-head" />,
    );
    const head = container.querySelector('header')!;
    expect(head.className).toBe('pagehead obs-head');
    expect(getByRole('heading', { level: 1 }).className).toBe('pagehead__title');
    expect(num(head.querySelector('.pagehead__mark')!, 'width')).toBe(48);
    expect(head.querySelector('.pagehead__action button')).not.toBeNull();
    expect(head.querySelector('.pagehead__desc')!.textContent).toBe('说明');
    const { container: bare } = render(<PageHeader title="T" />);
    expect(bare.querySelector('.pagehead__action')).toBeNull();
    expect(bare.querySelector('.pagehead__desc')).toBeNull();
  });
});

describe('icons and the doodle', () => {
  it('every icon is a decorative 24-unit line drawing, 20 px unless told (search 16)', () => {
    for (const name of iconNames) {
      const { container, unmount } = render(<Icon name={name} />);
      const svg = container.querySelector('svg')!;
      expect(svg.getAttribute('aria-hidden')).toBe('true');
      expect(svg.getAttribute('viewBox')).toBe('0 0 24 24');
      expect(svg.getAttribute('stroke-width')).toBe('1.6');
      expect(svg.getAttribute('fill')).toBe('none');
      expect(svg.childElementCount).toBeGreaterThan(0);
      expect(num(svg, 'width')).toBe(name === 'search' ? 16 : 20);
      unmount();
    }
    const { container } = render(<Icon name="search" size={24} />);
    expect(num(container.querySelector('svg')!, 'height')).toBe(24);
  });

  it('the doodle is hidden from assistive technology with its default class', () => {
    const { container } = render(<BirdDoodle />);
    const svg = container.querySelector('svg')!;
    expect(svg.getAttribute('class')).toBe('doodle');
    expect(svg.getAttribute('aria-hidden')).toBe('true');
    expect(svg.getAttribute('viewBox')).toBe('0 0 200 100');
  });
});
