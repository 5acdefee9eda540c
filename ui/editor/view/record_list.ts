// One row of the record list: the number and content with the query marked,
// the tier label, date and tags; expanded, the full text, the draw block, the
// details and the two buttons.
import { pad2, readDraw } from '../rules/draw';
import { highlightSegments } from '../rules/highlight';
import { tierLabel, type Hit } from '../rules/search';
import { drawBlock } from './draw_block';
import { h } from './dom';

export interface RowOptions {
  query: string;
  expanded: boolean;
  readonly: boolean;
  onToggle: () => void;
  onEdit: () => void;
  onDelete: () => void;
}

/** The text with the query's matches as <mark>, built from text nodes. */
export function marked(text: string, query: string): Node[] {
  return highlightSegments(text, query).map((s) => (s.mark ? h('mark', null, s.text) : document.createTextNode(s.text)));
}

function details(hit: Hit): HTMLElement {
  const r = hit.record;
  const rows: [string, string][] = [];
  if (r.derivation.trim()) rows.push(['推算过程', r.derivation]);
  if (r.tags.length) rows.push(['标签', r.tags.join(' · ')]);
  if (r.symbols.length) rows.push(['象', r.symbols.join(' · ')]);
  if (r.guas.length) rows.push(['卦', r.guas.join(' · ')]);
  if (rows.length === 0) return h('p', { class: 'rec__none' }, '这条没有推算过程 / 标签 / 象卦。');
  return h('dl', { class: 'rec__rows' }, ...rows.flatMap(([label, text]) => [h('dt', null, label), h('dd', null, text)]));
}

export function recordRow(hit: Hit, o: RowOptions): HTMLLIElement {
  const r = hit.record;
  const label = tierLabel(hit.tier, o.query);
  const head = h(
    'div',
    {
      class: 'rec__head',
      role: 'button',
      tabindex: '0',
      'aria-expanded': o.expanded ? 'true' : 'false',
      onclick: o.onToggle,
      onkeydown: (event: Event) => {
        const key = (event as KeyboardEvent).key;
        if (key === 'Enter' || key === ' ') {
          event.preventDefault();
          o.onToggle();
        }
      },
    },
    h('span', { class: 'rec__num' }, ...marked(pad2(r.shu), o.query)),
    h(
      'div',
      { class: 'rec__body' },
      h('div', { class: 'rec__content' }, ...marked(r.content, o.query)),
      h(
        'div',
        { class: 'rec__meta' },
        label && h('span', { class: 'rec__tier' }, label),
        h('span', null, r.date || '未记录时间'),
        ...r.tags.map((t) => h('span', { class: 'chip' }, t)),
      ),
    ),
    h('span', { class: 'rec__arrow', 'aria-hidden': 'true' }, o.expanded ? '⌄' : '›'),
  );
  const row = h('li', { class: 'rec' }, head);
  if (o.expanded) {
    const draw = r.source ? readDraw(r.source, r.shu) : null;
    row.appendChild(
      h(
        'div',
        { class: 'rec__more' },
        h('div', { class: 'rec__label' }, '全文'),
        h('p', { class: 'rec__full' }, ...marked(r.content, o.query)),
        draw && drawBlock(draw, r.shu),
        details(hit),
        h(
          'div',
          { class: 'rec__buttons' },
          h('button', { class: 'btn btn--small', type: 'button', disabled: o.readonly, onclick: o.onEdit }, '编辑'),
          h('button', { class: 'btn btn--small btn--danger', type: 'button', disabled: o.readonly, onclick: o.onDelete }, '删除'),
        ),
      ),
    );
  }
  return row;
}
