// The shipped drawings carry the texts they are described by, and take their
// colours from the theme.
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import { referenceFigures } from './figures';

const asset = (name: string) =>
  readFileSync(fileURLToPath(new URL(`../../../assets/knowledge/figures/${name}`, import.meta.url)), 'utf8');
const textsOf = (svg: string) => [...svg.matchAll(/<text[^>]*>([^<]*)<\/text>/g)].map((m) => m[1].replace(/&amp;/g, '&').trim());

describe('vector drawings', () => {
  it.each([
    [
      'xiangwei.svg',
      [
        '三观界 · 形法术数图',
        '相位图 · 手绘参考稿',
        '上观 · 天',
        '日 · 月 · 星 · 云 · 风向 · 飞鸟',
        '例：燕子 / 长尾鸟 / 飞机',
        '中观 · 地',
        '山 · 水 · 路 · 楼 · 门 · 树',
        '例：松园路 / 楼顶 / 马路对面',
        '下观 · 人',
        '人 · 鸟兽 · 声 · 车 · 动静',
        '八哥 / 白鹭 / 喜鹊 / 蝙蝠 / 狗',
        '形 · 法 · 术 · 数',
        '形',
        '所见 · 对象 · 数量',
        '法',
        '方位 · 先后 · 动静',
        '术',
        '取象 · 九宫 / 八卦',
        '数',
        '落数 0–100',
        '取象 → 落数',
        '九宫为盘',
        '洛书数 · 方位 · 八卦',
        '巽 · 东南',
        '离 · 南',
        '坤 · 西南',
        '震 · 东',
        '中 · 土',
        '兑 · 西',
        '艮 · 东北',
        '坎 · 北',
        '乾 · 西北',
        '顺',
        '参考稿：据洛书九宫、先后天八卦与你的河图洛书手稿整理；具体取数法以你的手稿 / 口传为准。',
      ],
    ],
    [
      'suanshu.svg',
      [
        '洛书 · 内术数位图',
        '算法图 · 手绘参考稿',
        '内术数位 · 天地推演',
        '南',
        '北',
        '东',
        '西',
        '顺',
        '逆',
        '位',
        '行',
        '头',
        '前',
        '身',
        '近',
        '数位表',
        '推术口诀（手稿）',
        '取数示意（仅示意）：飞向九位 → 9；两只 → 2；再看方位 / 时辰合得一条术（数）。',
        '具体取数法以你的手稿 / 口传为准。',
        '观察例子',
        '燕子 · 狗 · 斑鸠 · 喜鹊 / 蝙蝠 · 飞机 · 八哥 / 白鹭鸟 · 长尾鸟',
        '参考稿：据洛书九宫、先后天八卦与你的河图洛书手稿整理；具体取数法以你的手稿 / 口传为准。',
      ],
    ],
  ])('%s holds its texts', (file, expected) => {
    const texts = textsOf(asset(file));
    for (const t of expected) expect(texts, t).toContain(t);
  });

  it('lists the nine numbers of the 数位表 with trigram, direction and element', () => {
    const rows = textsOf(asset('suanshu.svg'))
      .filter((t) => /^[1-9]\u3000/.test(t))
      .map((t) => t.split(/\u3000+/).join(' '));
    expect(rows).toEqual([
      '1 坎 北 水',
      '2 坤 西南 土',
      '3 震 东 木',
      '4 巽 东南 木',
      '5 中 中 土',
      '6 乾 西北 金',
      '7 兑 西 金',
      '8 艮 东北 土',
      '9 离 南 火',
    ]);
    const notes = textsOf(asset('suanshu.svg')).join('\n');
    expect(notes).toContain('内圈为位，外圈为行');
    expect(notes).toContain('顺时走位 · 飞位加位');
  });

  it.each(['xiangwei.svg', 'suanshu.svg'])('%s draws on 900 × 1200 theme paper with theme ink', (file) => {
    const svg = asset(file);
    expect(svg).toMatch(/viewBox="0 0 900 1200"/);
    for (const v of ['--figure-ink', '--figure-soft', '--figure-paper']) expect(svg).toContain(`var(${v}`);
    expect(svg).toMatch(/stroke-dasharray/);
    // Every text size follows the drawing scale.
    expect(svg).not.toMatch(/font-size="/);
  });

  it('keeps the manuscript as a photograph only', () => {
    const manuscript = referenceFigures.find((f) => f.id === 'fig.hetu-luoshu');
    expect(manuscript?.svg).toBeUndefined();
    expect([manuscript?.width, manuscript?.height]).toEqual([1400, 1867]);
  });
});
