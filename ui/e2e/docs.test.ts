// The reference screen in Chromium: tabs, the nine-palace plate, the accordion,
// search hits and the full-screen drawing view.
import { describe, expect, it } from 'vitest';
import { openApp } from './harness';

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
      const fills = await page.locator('[data-palace="4"] [data-bars] rect').first().evaluate((r) => getComputedStyle(r).fill);
      expect(fills).not.toBe('none');
      expect(await page.locator('.np__cell').count()).toBe(8);
      expect(errors).toEqual([]);
    } finally {
      await close();
    }
  });
});
