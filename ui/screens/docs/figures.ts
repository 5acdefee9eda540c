// The reference drawings shipped with the program. The two vector drawings are
// inlined (so they take the theme's ink and paper) and also kept as files; the
// manuscript is a photograph only.
import type { FigureText } from '../../core/knowledge';
import xiangweiSvg from '../../../assets/knowledge/figures/xiangwei.svg?raw';
import xiangweiSrc from '../../../assets/knowledge/figures/xiangwei.svg';
import suanshuSvg from '../../../assets/knowledge/figures/suanshu.svg?raw';
import suanshuSrc from '../../../assets/knowledge/figures/suanshu.svg';
import manuscriptSrc from '../../../assets/knowledge/figures/hetu-luoshu.jpg';

export type FigureId = 'fig.xiangwei' | 'fig.suanshu' | 'fig.hetu-luoshu';

export interface ReferenceFigure extends FigureText {
  id: FigureId;
  src: string;
  svg?: string;
  width: number;
  height: number;
}

export const referenceFigures: readonly ReferenceFigure[] = [
  {
    id: 'fig.xiangwei',
    title: '相位图 · 三观界形法术数图',
    subtitle: '手绘参考稿 · 天 / 地 / 人 · 形法术数',
    src: xiangweiSrc,
    svg: xiangweiSvg,
    width: 900,
    height: 1200,
    caption:
      '参考稿：把上观（天）、中观（地）、下观（人）与形、法、术、数四层并置，底部以洛书九宫为盘。具体取数法以你的手稿 / 口传为准。',
  },
  {
    id: 'fig.suanshu',
    title: '算法图 · 洛书内术数位图',
    subtitle: '手绘参考稿 · 洛书九宫 · 数位表',
    src: suanshuSrc,
    svg: suanshuSvg,
    width: 900,
    height: 1200,
    caption:
      '参考稿：洛书九宫的数、卦、方位、五行对照；外圈顺逆、内术数位与手稿里的位 / 行 / 头 / 前 / 身 / 近批注。具体取数法以你的手稿 / 口传为准。',
  },
  {
    id: 'fig.hetu-luoshu',
    title: '手稿原图',
    subtitle: '用户手写原稿 · 与上方重绘图对照',
    src: manuscriptSrc,
    width: 1400,
    height: 1867,
    caption: '河图洛书 · 先后天八卦演化、推术口诀（用户手稿）',
  },
];

export const figureById = (id: string): ReferenceFigure | undefined => referenceFigures.find((f) => f.id === id);

/** The texts the search reads. */
export const figureTexts: readonly FigureText[] = referenceFigures.map(({ id, title, subtitle, caption }) => ({
  id,
  title,
  subtitle,
  caption,
}));

export type SubView = 'plate' | FigureId;
export const subViews: readonly { id: SubView; label: string }[] = [
  { id: 'plate', label: '河图洛书' },
  { id: 'fig.xiangwei', label: '相位图' },
  { id: 'fig.suanshu', label: '算法图' },
  { id: 'fig.hetu-luoshu', label: '手稿原图' },
];

/** The Luoshu square: the palace numbers row by row, top row first. */
export const luoshuSquare: readonly (readonly number[])[] = [
  [4, 9, 2],
  [3, 5, 7],
  [8, 1, 6],
];

export type DocsTab = 'palace' | 'bagua' | 'hex' | 'figure';
export const docsTabs: readonly { id: DocsTab; label: string }[] = [
  { id: 'palace', label: '九宫' },
  { id: 'bagua', label: '八卦' },
  { id: 'hex', label: '六十四卦' },
  { id: 'figure', label: '河图洛书' },
];

export const kindLabels = { palace: '九宫', bagua: '八卦', hexagram: '六十四卦', figure: '河图洛书' } as const;

export const elementColors: readonly { element: string; color: string }[] = [
  { element: '木', color: '#5B8C7B' },
  { element: '火', color: '#C0553F' },
  { element: '土', color: '#B08D4F' },
  { element: '金', color: '#BFB8A8' },
  { element: '水', color: '#5A6E8C' },
];
export const elementColor = (element: string): string | undefined => elementColors.find((e) => e.element === element)?.color;
