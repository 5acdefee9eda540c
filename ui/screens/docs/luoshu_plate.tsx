// The Luoshu plate: a redrawing of the handwritten river-chart/Luoshu sheet,
// with its rules underneath and a full-screen view of the same drawing.
import { useState } from 'react';
import { luoshuSquare } from './figures';
import { Overlay } from './overlay';

type Anchor = 'start' | 'middle' | 'end';
const inkNotes: [string, number, number, Anchor][] = [
  ['燕子', 105, 118, 'middle'],
  ['狗', 158, 118, 'start'],
  ['斑鸠', 232, 118, 'end'],
  ['喜鹊', 326, 140, 'end'],
  ['蝙蝠', 168, 206, 'start'],
  ['飞机', 285, 206, 'middle'],
  ['八哥', 105, 298, 'middle'],
  ['长尾鸟', 195, 298, 'middle'],
  ['白鹭鸟', 285, 298, 'middle'],
  ['长尾鸟 · 杆树尖楼台上', 195, 406, 'middle'],
];
// Texts grow with the text-size setting's drawing scale.
const scaled = (px: number) => ({ fontSize: `calc(${px}px * var(--np-scale, 1))` });

const redNotes: [string, number, number, Anchor][] = [
  ['位', 68, 182, 'start'],
  ['头', 158, 182, 'start'],
  ['前', 232, 182, 'end'],
  ['行', 68, 272, 'start'],
  ['身', 158, 272, 'start'],
  ['近', 232, 272, 'end'],
  ['逆', 68, 362, 'start'],
];

export const luoshuLines: readonly [string, string][] = [
  ['推术', '飞为成数，位置方向为位数，几位为几数；顺时走位、飞位为加位数。'],
  ['河图 · 先天八卦', '乾一 · 兑二 · 离三 · 震四 · 巽五 · 坎六 · 艮七 · 坤八'],
  ['口诀', '天地定位，山泽通气，雷风相搏，水火不相射。'],
  ['洛书 · 后天八卦', '戴九履一，左三右七，二四为肩，六八为足。'],
  ['口诀', '南离北坎，东震西兑；艮在东北，坤在西南。'],
  ['手稿示例', '望洋兴叹 · 贻笑大方 · 太仓一粟 · 井底之蛙 · 夏虫不可语冰 · 小身材大能量 · 位卑未敢忘忧国'],
  ['取术', '远物前术，近物后术；前后物相，为合数术。物位缺术，极少为真；相忘相和，阴阳易律。'],
];

function LuoshuDrawing({ className }: { className?: string }) {
  return (
    <svg className={className} data-drawing="" viewBox="0 0 420 440" role="img" aria-label="河图洛书（手稿重绘）">
      <defs>
        <marker id="ls-arrow" viewBox="0 0 10 10" refX="8" refY="5" markerWidth="6" markerHeight="6" orient="auto">
          <path d="M1 1L9 5L1 9" fill="none" stroke="var(--np-red)" strokeWidth="1.6" />
        </marker>
      </defs>
      <text x={210} y={30} textAnchor="middle" className="ls__title" fill="var(--text)">
        河 图 · 洛 书
      </text>
      <text x={210} y={64} textAnchor="middle" className="ls__subtitle" fill="var(--text-3)">
        九宫八卦 · 观察境律　｜　内术数位 · 天地推演
      </text>
      <g fill="none" stroke="var(--np-line, var(--line-2))" strokeWidth={1.2}>
        <rect x={60} y={100} width={270} height={270} />
        <path d="M150 100v270M240 100v270M60 190h270M60 280h270" />
      </g>
      <g fill="none" stroke="var(--np-red)" strokeWidth={1.6} markerEnd="url(#ls-arrow)">
        <path d="M100 84H290" />
        <path d="M346 140V330" />
        <path d="M290 386H100" />
        <path d="M44 330V140" />
      </g>
      <g textAnchor="middle" fill="var(--text)" className="ls__numbers">
        {luoshuSquare.flatMap((row, r) =>
          row.map((n, c) => (
            <text key={n} x={105 + c * 90} y={155 + r * 90} data-number={n}>
              {n}
            </text>
          )),
        )}
      </g>
      <g fill="var(--text)" style={scaled(11)}>
        {inkNotes.map(([text, x, y, anchor]) => (
          <text key={`${text}${x}`} x={x} y={y} textAnchor={anchor}>
            {text}
          </text>
        ))}
      </g>
      <g fill="var(--np-red)" style={scaled(12)}>
        {redNotes.map(([text, x, y, anchor]) => (
          <text key={text} x={x} y={y} textAnchor={anchor}>
            {text}
          </text>
        ))}
      </g>
    </svg>
  );
}

export function LuoshuPlate() {
  const [full, setFull] = useState(false);
  return (
    <div className="ls">
      <LuoshuDrawing className="ls__art" />
      <dl className="ls__lines">
        {luoshuLines.map(([label, text], i) => (
          <div key={i} className="ls__line">
            <dt>{label}</dt>
            <dd>{text}</dd>
          </div>
        ))}
      </dl>
      <button type="button" className="btn" onClick={() => setFull(true)}>
        全屏看图
      </button>
      {full && (
        <Overlay label="河图洛书" className="viewer viewer--plate" onClose={() => setFull(false)}>
          <div className="viewer__scroll">
            <LuoshuDrawing className="viewer__plate" />
          </div>
        </Overlay>
      )}
    </div>
  );
}
