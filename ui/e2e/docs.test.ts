// The reference screen in Chromium: tabs, the nine-palace plate, the accordion,
// search hits and the full-screen drawing view.
import { describe, expect, it } from 'vitest';
import { openApp } from './harness';
import { desktop, phone } from './layout_probe';

const open = () => openApp({ hash: '#/docs', waitFor: '.docs' });

describe('reference screen', () => {
  it('opens on the palace tab with 坎 open and outlined, and toggles rows', async () => {
    const { page, close, errors } = await open();
    try {
      expect(await page.getByRole('heading', { name: '经藏' }).isVisible()).toBe(true);
      expect(await page.getByRole('button', { name: '九宫', pressed: true }).count()).toBe(1);
      const kan = page.locator('#palace-row-1 .acc__head');
      expect(await kan.getAttribute('aria-expanded')).toBe('true');
      expect(await page.locator('#palace-row-1 .acc__body').innerText()).toContain('坎宫 · 正北');
      expect(await page.locator('[data-palace="1"] .np__outline').count()).toBe(1);
      expect(await page.locator('.np__outline').count()).toBe(1);

      await kan.click();
      expect(await page.locator('.acc__head[aria-expanded="true"]').count()).toBe(0);
      expect(await page.locator('.np__outline').count()).toBe(0);
      await kan.click();
      expect(await kan.getAttribute('aria-expanded')).toBe('true');

      // A palace on the plate opens its row; pressing it again keeps it open.
      const li = page.getByRole('button', { name: '离宫' });
      await li.click();
      await li.click();
      expect(await page.locator('#palace-row-9 .acc__head').getAttribute('aria-expanded')).toBe('true');
      expect(await kan.getAttribute('aria-expanded')).toBe('false');
      expect(await page.locator('[data-palace="9"] .np__outline').count()).toBe(1);
      expect(await page.locator('#palace-row-5 .acc__head').innerText()).toContain('中·5');
      // The head glyph is 16 wide; the trigram in the body is 18 wide and gold.
      const gold = await page.evaluate(() => {
        const el = document.createElement('div');
        document.body.append(el);
        el.style.color = 'var(--gold)';
        const c = getComputedStyle(el).color;
        el.remove();
        return c;
      });
      const headGlyph = page.locator('#palace-row-9 .acc__head .lineglyph');
      expect(await headGlyph.getAttribute('width')).toBe('16');
      const bodyGlyph = page.locator('#palace-row-9 .acc__body .lineglyph');
      expect(await bodyGlyph.getAttribute('width')).toBe('18');
      expect(await bodyGlyph.evaluate((g) => getComputedStyle(g).fill)).toBe(gold);
      expect(errors).toEqual([]);
    } finally {
      await close();
    }
  });

  it('opens the first row of each tab it switches to', async () => {
    const { page, close } = await open();
    try {
      await page.getByRole('button', { name: '六十四卦', exact: true }).click();
      expect(await page.locator('#gua-row-hx\\.0001 .acc__head').getAttribute('aria-expanded')).toBe('true');
      expect(await page.locator('.acc__row').count()).toBe(64);
      await page.locator('#gua-row-hx\\.0003 .acc__head').click();
      const body = await page.locator('#gua-row-hx\\.0003 .acc__body').innerText();
      expect(body).toContain('坎 上 · 震 下');
      expect(body).toContain('水 · 沟渎 · 隐伏 · 矫輮 · 弓轮 · 加忧 · 心病 · 耳痛');
      expect(body).toContain('上坎（水）下震（雷）；水、沟渎、隐伏在上，雷、龙、玄黄在下。');
      // Six lines for a hexagram: 屯 is 震 below (1,0,0) and 坎 above (0,1,0).
      expect(await page.locator('#gua-row-hx\\.0003 .acc__head .lineglyph [data-line]').count()).toBe(6);

      await page.getByRole('button', { name: '八卦', exact: true }).click();
      expect(await page.locator('#gua-row-ba\\.qian .acc__head').getAttribute('aria-expanded')).toBe('true');
      expect(await page.locator('.acc__row').count()).toBe(8);
      expect(await page.locator('#gua-row-ba\\.qian .acc__head').innerText()).toContain('天 · 西北 · 金');
    } finally {
      await close();
    }
  });

  it('jumps to a gua hit and clears the query', async () => {
    const { page, close } = await open();
    try {
      const box = page.getByRole('searchbox', { name: '搜索经藏' });
      await box.fill('   ');
      expect(await page.locator('.docs__tabs').isVisible()).toBe(true);
      await box.fill('乾');
      const hits = page.locator('.docs__hit');
      expect(await hits.allInnerTexts()).toHaveLength(4);
      expect((await hits.first().innerText()).replace(/\s+/g, ' ')).toContain('九宫 乾宫');
      await page.locator('.docs__hit[data-id="hx.0001"]').click();
      expect(await box.inputValue()).toBe('');
      expect(await page.getByRole('button', { name: '六十四卦', pressed: true }).count()).toBe(1);
      expect(await page.locator('#gua-row-hx\\.0001 .acc__head').getAttribute('aria-expanded')).toBe('true');

      await box.fill('没有这个词');
      expect(await page.locator('.docs__empty').innerText()).toContain('没有找到');
      await page.getByRole('button', { name: '清空' }).click();
      expect(await page.locator('.docs__tabs').isVisible()).toBe(true);
    } finally {
      await close();
    }
  });

  it('opens a drawing hit full screen, and Escape closes it', async () => {
    const { page, close, errors } = await open();
    try {
      await page.getByRole('searchbox', { name: '搜索经藏' }).fill('相位');
      await page.locator('.docs__hit[data-kind="figure"]').click();
      const viewer = page.getByRole('dialog', { name: '相位图 · 三观界形法术数图' });
      await viewer.waitFor();
      expect(await page.getByRole('button', { name: '河图洛书', pressed: true }).count()).toBe(1);
      expect(await page.getByRole('tab', { name: '相位图', selected: true }).count()).toBe(1);
      expect(await viewer.locator('svg').count()).toBeGreaterThan(0);
      await page.keyboard.press('Escape');
      await viewer.waitFor({ state: 'detached' });

      // The stage opens it again; a click on the backdrop closes it.
      await page.getByRole('button', { name: '全屏查看相位图 · 三观界形法术数图' }).click();
      await viewer.waitFor();
      await page.mouse.click(8, 840);
      await viewer.waitFor({ state: 'detached' });

      // The manuscript is the shipped photograph.
      await page.getByRole('tab', { name: '手稿原图' }).click();
      const img = page.locator('.figstage img');
      await img.waitFor();
      // The photograph arrives after the stage is drawn.
      await img.evaluate((i: HTMLImageElement) => i.decode().catch(() => undefined));
      expect(await img.evaluate((i: HTMLImageElement) => i.complete && i.naturalWidth)).toBe(1400);
      await page.getByRole('button', { name: '全屏看图' }).click();
      await page.getByRole('dialog', { name: '手稿原图' }).waitFor();
      await page.getByRole('button', { name: '关闭' }).click();
      expect(await page.getByRole('dialog').count()).toBe(0);

      // The plate sub-view and its own full-screen view.
      await page.getByRole('tab', { name: '河图洛书' }).click();
      expect(await page.getByRole('img', { name: '河图洛书（手稿重绘）' }).count()).toBe(1);
      await page.getByRole('button', { name: '全屏看图' }).click();
      await page.getByRole('dialog', { name: '河图洛书' }).waitFor();
      await page.keyboard.press('Escape');
      expect(await page.getByRole('dialog').count()).toBe(0);
      expect(errors).toEqual([]);
    } finally {
      await close();
    }
  });

  it.each(['shouhui', 'jin', 'zhi', 'pu'])('draws the plate in the %s theme', async (theme) => {
    const { page, close, errors } = await openApp({
      hash: '#/docs',
      waitFor: '.docs',
      localStorage: { 'kq-almanac.settings': JSON.stringify({ theme, size: 'normal' }) },
    });
    try {
      expect(await page.getAttribute('html', 'data-theme')).toBe(theme);
      const fills = await page
        .locator('[data-palace="4"] [data-bars] rect')
        .first()
        .evaluate((r) => getComputedStyle(r).fill);
      expect(fills).not.toBe('none');
      expect(await page.locator('.np__cell').count()).toBe(8);
      // Every colour the drawings take is the theme's own, none left to a fallback.
      const names = [
        '--np-line',
        '--np-paper',
        '--np-red',
        '--np-teal',
        '--figure-ink',
        '--figure-soft',
        '--figure-paper',
        '--viewer-fg',
        '--viewer-sub',
        '--gold',
      ];
      const values = await page.evaluate((list) => {
        const css = getComputedStyle(document.documentElement);
        return Object.fromEntries(list.map((n) => [n, css.getPropertyValue(n).trim()]));
      }, names);
      for (const n of names) expect(values[n], n).not.toBe('');
      const probe = await page.evaluate(() => {
        const el = document.createElement('div');
        document.body.append(el);
        const color = (v: string) => ((el.style.color = `var(${v})`), getComputedStyle(el).color);
        const out = { line: color('--np-line'), ink: color('--figure-ink'), paper: color('--figure-paper') };
        el.remove();
        return out;
      });
      const gridStroke = await page
        .locator('[data-palace="4"] > rect')
        .first()
        .evaluate((r) => getComputedStyle(r).stroke);
      expect(gridStroke).toBe(probe.line);
      await page.getByRole('button', { name: '河图洛书', exact: true }).click();
      await page.getByRole('tab', { name: '相位图' }).click();
      const paper = await page
        .locator('.figstage__art svg > rect')
        .first()
        .evaluate((r) => getComputedStyle(r).fill);
      expect(paper).toBe(probe.paper);
      const ink = await page
        .locator('.figstage__art svg text')
        .first()
        .evaluate((t) => getComputedStyle(t).fill);
      expect(ink).toBe(probe.ink);
      expect(errors).toEqual([]);
    } finally {
      await close();
    }
  });

  it('draws the nine-palace plate to its grid', async () => {
    const { page, close } = await open();
    try {
      const plate = page.getByRole('img', { name: '九宫与太极关系图' });
      expect(await plate.getAttribute('viewBox')).toBe('0 0 600 610');
      // palace, cell corner, label, bar colour, bars top first (1 solid, 0 broken)
      const cells: [number, number, number, string, string, string][] = [
        [4, 90, 90, '巽卦·四', 'np-red', '110'],
        [9, 230, 90, '离卦·九', 'np-red', '101'],
        [2, 370, 90, '坤卦·二', 'np-teal', '000'],
        [3, 90, 230, '震卦·三', 'np-red', '001'],
        [7, 370, 230, '兑卦·七', 'np-teal', '011'],
        [8, 90, 370, '艮卦·八', 'np-red', '100'],
        [1, 230, 370, '坎卦·一', 'np-teal', '010'],
        [6, 370, 370, '乾卦·六', 'np-teal', '111'],
      ];
      for (const [id, x, y, label, color, bars] of cells) {
        const cell = page.locator(`[data-palace="${id}"]`);
        const rect = cell.locator('> rect').first();
        expect(
          [await rect.getAttribute('x'), await rect.getAttribute('y'), await rect.getAttribute('width')],
          `palace ${id}`,
        ).toEqual([String(x), String(y), '140']);
        expect(await cell.locator('text').textContent()).toBe(label);
        expect(await cell.locator('[data-bars]').getAttribute('fill')).toBe(`var(--${color})`);
        const lines = await cell
          .locator('[data-bars] > [data-line]')
          .evaluateAll((ls) => ls.map((l) => (l.getAttribute('data-line') === 'solid' ? '1' : '0')).join(''));
        expect(lines, `palace ${id}`).toBe(bars);
        // The bars sit 22 above the cell centre, 16 apart.
        const ys = await cell
          .locator('[data-bars] rect')
          .evaluateAll((rs) => [...new Set(rs.map((r) => Number(r.getAttribute('y')) + 5))]);
        expect(ys).toEqual([y + 70 - 22 - 16, y + 70 - 22, y + 70 - 22 + 16]);
      }
      const centre = page.locator('[data-palace="5"] > rect');
      expect([await centre.getAttribute('x'), await centre.getAttribute('y')]).toEqual(['230', '230']);
      expect(await page.locator('[data-palace="5"][role="button"]').count()).toBe(0);
      const arcs = await plate.locator('path[marker-end]').evaluateAll((ps) => ps.map((p) => p.getAttribute('d')));
      expect(arcs).toEqual(['M300 74 A226 226 0 0 0 300 526', 'M300 526 A226 226 0 0 0 300 74']);
      const texts = await plate.locator('text').evaluateAll((ts) => ts.map((t) => `${t.textContent}@${t.getAttribute('y')}`));
      expect(texts).toEqual(expect.arrayContaining(['八方环绕@40', '八方环绕@586', '中宫·太极@346', '本体·核心@366']));
      expect(await page.locator('.np__caption').innerText()).toBe('太极居中，八方流转；中宫为体，九格为用');
      const legend = await page.locator('.docs__legend li').allInnerTexts();
      expect(legend.map((t) => t.trim())).toEqual(['木', '火', '土', '金', '水']);
    } finally {
      await close();
    }
  });

  it('redraws the Luoshu sheet with its numbers, arrows, notes and rules', async () => {
    const { page, close } = await open();
    try {
      await page.getByRole('button', { name: '河图洛书', exact: true }).click();
      const sheet = page.getByRole('img', { name: '河图洛书（手稿重绘）' });
      expect(await sheet.getAttribute('viewBox')).toBe('0 0 420 440');
      const texts = await sheet.locator('text').evaluateAll((ts) =>
        ts.map((t) => {
          const anchor = t.getAttribute('text-anchor') ?? t.closest('[text-anchor]')?.getAttribute('text-anchor') ?? 'start';
          return `${t.textContent?.trim()}@${t.getAttribute('x')},${t.getAttribute('y')},${anchor}`;
        }),
      );
      expect(texts).toEqual(
        expect.arrayContaining([
          '河 图 · 洛 书@210,30,middle',
          '九宫八卦 · 观察境律　｜　内术数位 · 天地推演@210,64,middle',
          '燕子@105,118,middle',
          '狗@158,118,start',
          '斑鸠@232,118,end',
          '喜鹊@326,140,end',
          '蝙蝠@168,206,start',
          '飞机@285,206,middle',
          '八哥@105,298,middle',
          '长尾鸟@195,298,middle',
          '白鹭鸟@285,298,middle',
          '长尾鸟 · 杆树尖楼台上@195,406,middle',
          '位@68,182,start',
          '头@158,182,start',
          '前@232,182,end',
          '行@68,272,start',
          '身@158,272,start',
          '近@232,272,end',
          '逆@68,362,start',
        ]),
      );
      const red = await sheet.locator('g[fill="var(--np-red)"] text').allTextContents();
      expect(red).toEqual(['位', '头', '前', '行', '身', '近', '逆']);
      // Luoshu numbers row by row, each in its 90-unit cell from (60, 100).
      const numbers = await sheet
        .locator('[data-number]')
        .evaluateAll((ts) =>
          ts.map(
            (t) =>
              `${t.textContent}@${Math.floor((Number(t.getAttribute('x')) - 60) / 90)},${Math.floor((Number(t.getAttribute('y')) - 100) / 90)}`,
          ),
        );
      expect(numbers).toEqual(['4@0,0', '9@1,0', '2@2,0', '3@0,1', '5@1,1', '7@2,1', '8@0,2', '1@1,2', '6@2,2']);
      // Clockwise arrows: top rightwards, right downwards, bottom leftwards, left upwards.
      const arrows = await sheet
        .locator('path[marker-end], g[marker-end] path')
        .evaluateAll((ps) => ps.map((p) => p.getAttribute('d')));
      expect(arrows).toEqual(['M100 84H290', 'M346 140V330', 'M290 386H100', 'M44 330V140']);
      const lines = await page
        .locator('.ls__line')
        .evaluateAll((ls) =>
          ls.map((l) => `${l.querySelector('dt')?.textContent}｜${getComputedStyle(l.querySelector('dt')!).fontWeight}`),
        );
      expect(lines).toEqual([
        '推术｜700',
        '河图 · 先天八卦｜700',
        '口诀｜700',
        '洛书 · 后天八卦｜700',
        '口诀｜700',
        '手稿示例｜700',
        '取术｜700',
      ]);
    } finally {
      await close();
    }
  });

  // Drawing texts grow with the size's drawing scale; the plate's by at most 1.08.
  it.each([
    ['normal', 1, 1],
    ['large', 1.06, 1.06],
    ['xlarge', 1.12, 1.08],
    ['xxlarge', 1.18, 1.08],
  ])('scales the drawing texts for the %s size', async (size, scale, plateScale) => {
    const { page, close } = await openApp({
      hash: '#/docs',
      waitFor: '.docs',
      localStorage: { 'kq-almanac.settings': JSON.stringify({ theme: 'shouhui', size }) },
    });
    const px = (loc: import('playwright-core').Locator) => loc.evaluate((t) => parseFloat(getComputedStyle(t).fontSize));
    try {
      expect(await px(page.locator('[data-palace="4"] text'))).toBeCloseTo(17 * plateScale, 1);
      await page.getByRole('button', { name: '河图洛书', exact: true }).click();
      const luoshu = page.getByRole('img', { name: '河图洛书（手稿重绘）' });
      expect(await px(luoshu.locator('text', { hasText: '燕子' }))).toBeCloseTo(11 * scale, 1);
      expect(await px(luoshu.locator('text', { hasText: /^位$/ }))).toBeCloseTo(12 * scale, 1);
      await page.getByRole('tab', { name: '相位图' }).click();
      expect(await px(page.locator('.figstage__art svg text', { hasText: '三观界 · 形法术数图' }))).toBeCloseTo(46 * scale, 1);
    } finally {
      await close();
    }
  });

  it.each([
    ['phone', phone],
    ['desktop', desktop],
  ])('shows the whole plate drawing full screen on the %s, its left edge reachable', async (_name, size) => {
    const { page, close } = await open();
    try {
      await page.setViewportSize(size);
      await page.getByRole('button', { name: '河图洛书', exact: true }).first().click();
      await page.getByRole('button', { name: '全屏看图' }).click();
      const scroller = page.getByRole('dialog', { name: '河图洛书' }).locator('.viewer__scroll');
      await scroller.waitFor();
      const edges = () =>
        scroller.evaluate((el) => {
          const box = el.getBoundingClientRect();
          const plate = el.querySelector('.viewer__plate')!.getBoundingClientRect();
          return { left: plate.left - box.left, right: box.right - plate.right };
        });
      // Scrolled to the start, the drawing begins inside the box; scrolled to the end, it ends inside it.
      await scroller.evaluate((el) => el.scrollTo(0, 0));
      expect((await edges()).left).toBeGreaterThanOrEqual(0);
      await scroller.evaluate((el) => el.scrollTo(el.scrollWidth, 0));
      expect((await edges()).right).toBeGreaterThanOrEqual(0);
      if (size === desktop) {
        // Room to spare: the drawing sits in the middle.
        const { left, right } = await edges();
        expect(Math.abs(left - right)).toBeLessThanOrEqual(2);
      }
    } finally {
      await close();
    }
  });
});
