// Where the view and the focus land after a move: the next page of the
// workbench, a palace opened from the plate, the number index tabs by keyboard,
// and the back-to-top button, which must not sit on what the user presses.
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { openApp } from './harness';
import { manyRows, openWithRecords, row } from './records_fixture';
import { coveredBy, desktop, phone, windowMinimum } from './layout_probe';

const settle = (page: Page) =>
  page.evaluate(
    () =>
      new Promise<void>((resolve) => {
        // Smooth scrolling is over when nothing scrolls for a few frames.
        let last = -1;
        let still = 0;
        const step = () => {
          const y = window.scrollY + Array.from(document.querySelectorAll('*')).reduce((s, el) => s + el.scrollTop, 0);
          still = y === last ? still + 1 : 0;
          last = y;
          if (still >= 6) resolve();
          else requestAnimationFrame(step);
        };
        step();
      }),
  );

describe('the workbench pager', () => {
  it.each(['下一页', '上一页'])('"%s" shows the first rows of the new page', async (label) => {
    const app = await openWithRecords(manyRows(120), '#/pc');
    const { page } = app;
    try {
      await page.setViewportSize(windowMinimum);
      await page.locator('.rtable').waitFor();
      if (label === '上一页') await page.getByRole('button', { name: '下一页' }).click();
      await page.locator('.pc__main').evaluate((m) => m.scrollTo(0, m.scrollHeight));
      await page.getByRole('button', { name: label }).click();
      await settle(page);
      const first = page.locator('.rtable tbody tr').first();
      const [r, m] = await Promise.all([first.boundingBox(), page.locator('.pc__main').boundingBox()]);
      expect(r!.y).toBeGreaterThanOrEqual(m!.y);
      expect(r!.y + r!.height).toBeLessThanOrEqual(m!.y + m!.height);
    } finally {
      await app.close();
    }
  });
});

describe('a palace opened from the plate on the phone', () => {
  it.each([
    ['乾宫', 6],
    ['坎宫', 1],
    ['艮宫', 8],
  ])('%s shows its details above the tab bar', async (name, n) => {
    const app = await openApp({ hash: '#/docs', waitFor: '.docs' });
    const { page } = app;
    try {
      await page.setViewportSize(phone);
      if (n === 1) await page.locator('#palace-row-1 .acc__head').click(); // close it so the plate opens it again
      await page.getByRole('button', { name }).click();
      await page.locator(`#palace-row-${n} .acc__body`).waitFor();
      await settle(page);
      const body = (await page.locator(`#palace-row-${n} .acc__body`).boundingBox())!;
      const bar = (await page.locator('.tabbar').boundingBox())!;
      expect(body.y + body.height).toBeLessThanOrEqual(bar.y);
      expect(body.y).toBeGreaterThanOrEqual(0);
    } finally {
      await app.close();
    }
  });
});

describe('number index tabs', () => {
  const selected = (page: Page, list: string) =>
    page.locator(`[role="tablist"][aria-label="${list}"] [role="tab"][aria-selected="true"]`).textContent();
  const focused = (page: Page) => page.evaluate(() => document.activeElement?.textContent ?? '');

  it('move by arrow keys, Home and End, with one tab stop per list and a panel they control', async () => {
    const app = await openWithRecords([row({ id: 'rec.1', shu: 5, source: '澳术平码 05' })], '#/numbers');
    const { page } = app;
    try {
      await page.setViewportSize(phone);
      await page.locator('.numgrid').waitFor();
      const types = page.locator('[aria-label="术的类型"] [role="tab"]');
      expect(await types.evaluateAll((ts) => ts.map((t) => (t as HTMLElement).tabIndex))).toEqual([0, -1, -1, -1]);
      await types.first().focus();
      const steps: [string, string, string][] = [
        ['ArrowRight', '香术0', '术的类型'],
        ['ArrowRight', '福术0', '术的类型'],
        ['ArrowLeft', '香术0', '术的类型'],
        ['End', '体术0', '术的类型'],
        ['ArrowRight', '澳术1', '术的类型'],
        ['ArrowLeft', '体术0', '术的类型'],
        ['Home', '澳术1', '术的类型'],
      ];
      for (const [key, tab, list] of steps) {
        await page.keyboard.press(key);
        expect([key, await selected(page, list), await focused(page)]).toEqual([key, tab, tab]);
      }
      // Tab leaves the list for the role tabs, whose own stop is the selected one.
      await page.keyboard.press('Tab');
      expect(await focused(page)).toBe('平码');
      await page.keyboard.press('ArrowRight');
      expect(await selected(page, '平码或特码')).toBe('特码');
      expect(await page.locator('[aria-pressed="true"] .numgrid__n').textContent()).toBe('01');

      const panel = page.getByRole('tabpanel');
      expect(await panel.count()).toBe(1);
      const panelId = await panel.getAttribute('id');
      const controls = await page.locator('[role="tab"]').evaluateAll((ts) => ts.map((t) => t.getAttribute('aria-controls')));
      expect(new Set(controls)).toEqual(new Set([panelId]));
      expect(await panel.getAttribute('aria-labelledby')).toBeTruthy();
      const names = await page.evaluate((id) => {
        const p = document.getElementById(id!)!;
        return p
          .getAttribute('aria-labelledby')!
          .split(' ')
          .map((x) => document.getElementById(x)?.textContent);
      }, panelId);
      expect(names).toEqual(['澳术1', '特码']);
      expect(await panel.locator('.numgrid').count()).toBe(1);
    } finally {
      await app.close();
    }
  });
});

describe('the back-to-top button', () => {
  const pressable = 'button:not(.totop), input, [role="tab"], .numsection__count, .pagehead__count, .hits__count';

  it.each([
    ['list', '#/'],
    ['number index', '#/numbers'],
  ])('on the phone %s stays away until the page is scrolled and never ends up on a control', async (_name, hash) => {
    const app = await openWithRecords(manyRows(120), hash);
    const { page } = app;
    try {
      await page.setViewportSize(phone);
      await page.locator('.pagehead').waitFor();
      await page.waitForTimeout(300);
      expect(await coveredBy(page, '.totop', pressable)).toEqual([]);
      // Its place at the end of the page is free too (the list loads more on the way).
      for (let height = 0; height !== (await page.evaluate(() => document.documentElement.scrollHeight));) {
        height = await page.evaluate(() => document.documentElement.scrollHeight);
        await page.evaluate(() => window.scrollTo(0, document.documentElement.scrollHeight));
        await page.waitForTimeout(300);
      }
      await page.getByRole('button', { name: '返回顶部' }).waitFor();
      expect(await coveredBy(page, '.totop', pressable)).toEqual([]);
      await page.getByRole('button', { name: '返回顶部' }).click();
      await page.waitForFunction(() => window.scrollY === 0);
    } finally {
      await app.close();
    }
  });

  it.each([
    ['desktop', desktop],
    ['window minimum', windowMinimum],
  ])('in the workbench at the %s size covers no row control, with and without the drawer', async (_name, size) => {
    const app = await openWithRecords(manyRows(60), '#/pc');
    const { page } = app;
    try {
      await page.setViewportSize(size);
      await page.locator('.rtable').waitFor();
      const check = async () => {
        for (const y of [0, 400, 100000]) {
          await page.locator('.pc__main').evaluate((m, top) => m.scrollTo(0, top), y);
          await page.waitForTimeout(100);
          expect([y, await coveredBy(page, '.totop', `${pressable}, .pc__drawer`)]).toEqual([y, []]);
        }
      };
      await check();
      await page.locator('.rtable__open').first().click();
      await page.locator('.pc__drawer').waitFor();
      await check();
    } finally {
      await app.close();
    }
  });
});
