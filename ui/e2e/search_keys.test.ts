// The search panel's field by keyboard and pointer: Escape never erases the
// query, there is one clear button, and Enter on the phone shows the results.
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import type { OpenApp } from './harness';
import { manyRows, openWithRecords } from './records_fixture';
import { desktop, phone } from './layout_probe';

const field = (page: Page) => page.getByPlaceholder('如 05、飞走、05 鸟（空格叠加）');
const panel = (page: Page) => page.getByRole('dialog', { name: '按号码查找' });
const opener = (page: Page) => page.getByRole('button', { name: '打开号码搜索' });

// The app over `count` rows at `hash` in a window of `size`, with its search panel opened.
async function withPanel(
  count: number,
  hash: string,
  size: { width: number; height: number },
  use: (app: OpenApp) => Promise<void>,
): Promise<void> {
  const app = await openWithRecords(manyRows(count), hash);
  try {
    await app.page.setViewportSize(size);
    await opener(app.page).click();
    await use(app);
  } finally {
    await app.close();
  }
}

describe('search panel field', () => {
  it.each([
    // The workbench panel stays open on Escape; the list's closes and keeps the query.
    ['workbench', '#/pc', desktop, 1],
    ['list', '#/', phone, 0],
  ])('Escape in the %s field keeps the query', async (_name, hash, size, panelsAfter) => {
    await withPanel(30, hash, size, async ({ page, errors }) => {
      await field(page).fill('第 1');
      await field(page).press('Escape');
      expect(await panel(page).count()).toBe(panelsAfter);
      if (panelsAfter) expect(await field(page).inputValue()).toBe('第 1');
      else expect(await page.locator('.searchbar__query').textContent()).toBe('第 1');
      expect(errors).toEqual([]);
    });
  });

  it.each([
    ['workbench', '#/pc', desktop],
    ['list', '#/', phone],
  ])('the %s field has one clear button: its right end is not a second one', async (_name, hash, size) => {
    await withPanel(3, hash, size, async ({ page }) => {
      await field(page).fill('第');
      const box = (await field(page).boundingBox())!;
      // Where the browser draws its own clear mark in a search field.
      await page.mouse.click(box.x + box.width - 8, box.y + box.height / 2);
      expect(await field(page).inputValue()).toBe('第');
      const ours = panel(page).getByRole('button', { name: '清空' });
      expect(await ours.count()).toBe(1);
      await ours.click();
      expect(await field(page).inputValue()).toBe('');
    });
  });

  it.each([
    ['workbench', '#/pc', desktop],
    ['list', '#/', phone],
  ])('Tab and Shift+Tab stay inside the %s panel', async (_name, hash, size) => {
    await withPanel(3, hash, size, async ({ page }) => {
      await field(page).fill('第');
      const inside: boolean[] = [];
      for (let i = 0; i < 24; i++) {
        await page.keyboard.press(i < 16 ? 'Tab' : 'Shift+Tab');
        inside.push(await page.evaluate(() => !!document.activeElement?.closest('[role="dialog"]')));
      }
      expect(inside).toEqual(Array(24).fill(true));
    });
  });

  it('Enter in the list field shows the results', async () => {
    await withPanel(30, '#/', phone, async ({ page }) => {
      expect(await field(page).getAttribute('enterkeyhint')).toBe('search');
      await field(page).fill('第 12');
      await field(page).press('Enter');
      await panel(page).waitFor({ state: 'detached' });
      expect(await page.locator('.hits .row').first().locator('.row__body').textContent()).toBe('第 12 条');
      expect(await page.evaluate(() => document.activeElement?.getAttribute('aria-label'))).toBe('打开号码搜索');
    });
  });
});

describe('typing over the shown rows', () => {
  it.each([
    ['list', '#/', phone, '.hits .row', '.row__body'],
    ['workbench', '#/pc', desktop, '.rtable tbody tr', '.rtable__open'],
  ])('the %s fills its rows with the next query’s hits and opens the right one', async (name, hash, size, rows, text) => {
    await withPanel(60, hash, size, async ({ page, errors }) => {
      await field(page).pressSequentially('第 1');
      await page.locator(rows).nth(10).waitFor();
      await page
        .locator(rows)
        .nth(2)
        .evaluate((el) => el.setAttribute('data-was', '第 1'));
      await field(page).press('Backspace');
      await field(page).pressSequentially('2');
      // Content holding 2, then 第 51 条 for its number 2; all at tier 2, newest first.
      const expected = [2, 12, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 32, 42, 51, 52].map((n) => `第 ${n} 条`);
      await expect.poll(() => page.locator(`${rows} ${text}`).allTextContents()).toEqual(expected);
      // The third row is the one the last query drew, now showing another record.
      expect(await page.locator(rows).nth(2).getAttribute('data-was')).toBe('第 1');
      await page.getByRole('button', { name: name === 'list' ? '查看结果' : '关闭' }).click();
      await page.locator(`${rows} ${text}`).nth(2).click();
      if (name === 'list') await page.waitForURL(/#\/r\/rec\.020$/);
      else await page.locator('.pc__drawer .detail__content', { hasText: '第 20 条' }).waitFor();
      expect(errors).toEqual([]);
    });
  });
});
