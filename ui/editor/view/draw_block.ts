// The draw a record's source names: the type, the numbers as balls with the
// record's own number filled, "---" between front and back, and one sentence.
import { drawSentence, pad2, type DrawInfo } from '../rules/draw';
import { h } from './dom';

export function drawBlock(info: DrawInfo, shu: number): HTMLElement {
  const ball = (n: number, position: number) =>
    h('span', { class: position === info.hitIndex ? 'ball ball--hit' : 'ball' }, pad2(n));
  const front = info.front.map((n, k) => ball(n, k));
  const back = info.back.map((n, k) => ball(n, info.front.length + k));
  return h(
    'div',
    { class: 'draw', title: info.draw },
    h('div', { class: 'draw__head' }, '中奖号码', h('span', { class: 'chip' }, info.type)),
    h(
      'div',
      { class: 'draw__balls' },
      ...front,
      front.length > 0 && back.length > 0 && h('span', { class: 'draw__gap' }, '---'),
      ...back,
    ),
    h('p', { class: 'draw__line' }, drawSentence(info, shu)),
  );
}
