// The list screen 观象 in Chromium over data the test writes.
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { answerDialog, dialog, manyRows, openWithRecords, row, savedRows } from './records_fixture';

const rowsShown = (page: Page) => page.locator('.numsection .row').count();
const loadMore = (page: Page) => page.locator('.loadmore__btn');
// A press without scrolling to the button first, so the block stays far from
// the view and the automatic loading keeps out of the count.
const pressLoadMore = (page: Page) =>
  page.evaluate(() => (document.querySelector('.loadmore__btn') as HTMLButtonElement).click());

describe('record list', () => {
  it('shows 50 of 120 rows, loads 50 more per press, and drops the block at the end', async () => {
    const app = await openWithRecords(manyRows(120), '#/');
    const { page } = app;
    try {
      await page.locator('.numsection').first().waitFor();
      expect(await rowsShown(page)).toBe(50);
      expect(await loadMore(page).textContent()).toBe('加载更多（已显示 50 / 120）');
      expect(await page.locator('.loadmore__hint').textContent()).toBe('继续下滑会自动加载');
      expect(await page.locator('.pagehead__count').textContent()).toBe('120条');
      await pressLoadMore(page);
      await page.waitForFunction(() => document.querySelectorAll('.numsection .row').length === 100);
      expect(await loadMore(page).textContent()).toBe('加载更多（已显示 100 / 120）');
      await pressLoadMore(page);
      await page.waitForFunction(() => document.querySelectorAll('.numsection .row').length === 120);
      expect(await loadMore(page).count()).toBe(0);
      expect(app.errors).toEqual([]);
    } finally {
      await app.close();
    }
  });

  it('loads more by itself when the block comes near the view', async () => {
    const app = await openWithRecords(manyRows(120), '#/');
    const { page } = app;
    try {
      await page.locator('.numsection').first().waitFor();
      await page.evaluate(() => window.scrollTo(0, document.body.scrollHeight));
      await page.waitForFunction(() => document.querySelectorAll('.numsection .row').length > 50);
    } finally {
      await app.close();
    }
  });

  it('opening row 75 and going back restores the rows and the scroll position; a tab visit starts fresh', async () => {
    const app = await openWithRecords(manyRows(120), '#/');
    const { page } = app;
    try {
      await page.locator('.numsection').first().waitFor();
      await pressLoadMore(page);
      await page.waitForFunction(() => document.querySelectorAll('.numsection .row').length === 100);
      const target = page.locator('.numsection .row').nth(74);
      await target.scrollIntoViewIfNeeded();
      const scrolled = await page.evaluate(() => window.scrollY);
      expect(scrolled).toBeGreaterThan(0);
      await target.locator('.row__body').click();
      await page.waitForFunction(() => location.hash.startsWith('#/r/'));
      await page.getByRole('button', { name: '返回', exact: true }).click();
      await page.waitForFunction(() => location.hash === '#/');
      await page.waitForFunction(() => document.querySelectorAll('.numsection .row').length === 100);
      await page.waitForFunction((y) => Math.abs(window.scrollY - y) < 2, scrolled);
      // Only openRecordFromList keeps the state: a tab visit starts fresh.
      await page.locator('[aria-label="主导航"]').getByRole('button', { name: '术普' }).click();
      await page.locator('[aria-label="主导航"]').getByRole('button', { name: '观象' }).click();
      await page.waitForFunction(() => document.querySelectorAll('.numsection .row').length === 50);
    } finally {
      await app.close();
    }
  });

  const searchRows = [
    row({ id: 'rec.n1', shu: 1, content: '一只', occurred_at: '2026-11-01T12:00:00.000Z' }),
    row({ id: 'rec.n10', shu: 10, content: '十只', occurred_at: '2026-11-09T12:00:00.000Z' }),
    row({ id: 'rec.n21', shu: 21, content: '二十一', occurred_at: '2026-11-05T12:00:00.000Z' }),
    row({ id: 'rec.bird5', shu: 5, content: '一只鸟飞了又走', source: '澳门特码05', occurred_at: '2026-11-03T12:00:00.000Z' }),
    row({ id: 'rec.bird7', shu: 7, content: '05 号位有鸟', source: '香港平码 07', occurred_at: '2026-11-04T12:00:00.000Z' }),
  ];

  async function search(page: Page, query: string) {
    await page.getByRole('button', { name: '打开号码搜索' }).click();
    await page.getByPlaceholder('如 05、飞走、05 鸟（空格叠加）').fill(query);
  }

  it('groups hits by tier with full tier counts and marks', async () => {
    const app = await openWithRecords(searchRows, '#/');
    const { page } = app;
    try {
      await page.locator('.numsection').first().waitFor();
      await search(page, '1');
      expect(await page.locator('.sheet__status').textContent()).toBe('找到 3 条');
      await page.getByRole('button', { name: '查看结果' }).click();
      expect(await page.locator('.hits__head').allTextContents()).toEqual([
        '术（数）正好是这个数1 条',
        '术（数）的某一位含这个数2 条',
      ]);
      const hits = page.locator('.hits .row--button');
      expect(await hits.locator('.row__num').allTextContents()).toEqual(['01', '10', '21']);
      expect(await hits.nth(0).locator('.badge').textContent()).toBe('术 = 01');
      expect(await hits.nth(1).locator('.badge').textContent()).toBe('数位含 1');
      expect(await page.locator('.searchbar__scope').textContent()).toBe('全部 · 全部');

      await search(page, '05 鸟');
      await page.getByRole('button', { name: '查看结果' }).click();
      expect(await page.locator('.hits__head').allTextContents()).toEqual(['正文里有这串字2 条']);
      await search(page, '飞走');
      await page.keyboard.press('Escape');
      expect(await page.locator('.hits__head').allTextContents()).toEqual(['相关的（每个字都出现）1 条']);
      expect(await page.locator('.hits .row__body mark').allTextContents()).toEqual(['飞', '走']);

      // Blanks are no query: the sections come back.
      await search(page, '   ');
      expect(await page.locator('.sheet__status').textContent()).toBe('输入后立即筛选');
      await page.getByRole('button', { name: '完成' }).click();
      expect(await page.locator('.numsection').count()).toBe(5);
      expect(app.errors).toEqual([]);
    } finally {
      await app.close();
    }
  });

  it('clearing a search shows the sections again, and the next search answers the records as they are', async () => {
    const app = await openWithRecords(searchRows, '#/');
    const { page } = app;
    const hitNumbers = () => page.locator('.hits:visible .row__num').allTextContents();
    try {
      await page.locator('.numsection').first().waitFor();
      await search(page, '1');
      await page.getByRole('button', { name: '查看结果' }).click();
      expect(await hitNumbers()).toEqual(['01', '10', '21']);
      await page.getByRole('button', { name: '清空' }).click();
      expect(await page.locator('.numsection:visible').count()).toBe(5);
      expect(await page.locator('.hits').isVisible()).toBe(false);
      expect(await page.getByRole('button', { name: /^术 \d+$/ }).count()).toBe(5);

      const ten = page.locator('.numsection .row', { hasText: '十只' });
      await ten.getByRole('button', { name: '更多操作' }).click();
      await ten.getByRole('menuitem', { name: '删除' }).click();
      await answerDialog(page, '删除');
      await page.waitForFunction(() => document.querySelectorAll('.numsection .row').length === 4);
      await search(page, '1');
      await page.getByRole('button', { name: '查看结果' }).click();
      expect(await hitNumbers()).toEqual(['01', '21']);
      expect(await page.locator('.numsection:visible').count()).toBe(0);
      expect(app.errors).toEqual([]);
    } finally {
      await app.close();
    }
  });

  it('a role filter applies to the search, and a record without reading is under 全部 only', async () => {
    const app = await openWithRecords(searchRows, '#/');
    const { page } = app;
    try {
      await page.locator('.numsection').first().waitFor();
      const chips = page.locator('.obs-types .chip');
      expect(await chips.allTextContents()).toEqual(['全部5', '澳术1', '香术1', '福术0', '体术0']);
      await search(page, '鸟');
      await page.locator('.sheet').getByRole('button', { name: '特码' }).click();
      expect(await page.locator('.sheet__status').textContent()).toBe('找到 1 条');
      await page.locator('.sheet').getByRole('button', { name: '香术' }).click();
      expect(await page.locator('.sheet__status').textContent()).toBe('找到 0 条');
      await page.getByRole('button', { name: '关闭' }).click();
      expect(await page.locator('.empty__title').textContent()).toBe('没有相关记录');
      await page.getByRole('button', { name: '清空' }).click();
      expect(await page.locator('.numsection').count()).toBe(1);
      expect(await page.locator('.pagehead__desc').textContent()).toBe('覆盖 1 个数 · 最近 11月4日');
    } finally {
      await app.close();
    }
  });

  it('deletes from the row menu after asking, and reports a failed write', async () => {
    const app = await openWithRecords(searchRows, '#/');
    const { page } = app;
    try {
      await page.locator('.numsection').first().waitFor();
      const first = page.locator('.numsection .row').first();
      await first.getByRole('button', { name: '更多操作' }).click();
      await first.getByRole('menuitem', { name: '删除' }).click();
      expect(await dialog(page).locator('.dialog__message').textContent()).toBe('删除后不可恢复，确定删除？');
      await answerDialog(page, '取消');
      expect(await page.locator('.numsection .row').count()).toBe(5);

      await first.getByRole('button', { name: '更多操作' }).click();
      await first.getByRole('menuitem', { name: '删除' }).click();
      await answerDialog(page, '删除');
      await page.waitForFunction(() => document.querySelectorAll('.numsection .row').length === 4);
      expect((await savedRows(page)).find((r) => r.id === 'rec.n1')?.deleted_at).toBeTruthy();

      await page.evaluate(() => (window.__refuseSaves = 1));
      await first.getByRole('button', { name: '更多操作' }).click();
      await first.getByRole('menuitem', { name: '删除' }).click();
      await answerDialog(page, '删除');
      await dialog(page).waitFor();
      expect(await dialog(page).locator('.dialog__message').textContent()).toContain('No space left on device');
      await answerDialog(page, '知道了');
    } finally {
      await app.close();
    }
  });

  it('shows the empty state without records', async () => {
    const app = await openWithRecords([], '#/');
    const { page } = app;
    try {
      await page.locator('.empty').waitFor();
      expect(await page.locator('.empty__title').textContent()).toBe('还没有记录');
      expect(await page.locator('.pagehead__desc').textContent()).toBe('还没有记录');
      await page.getByRole('button', { name: '记第一条' }).click();
      await page.waitForFunction(() => location.hash === '#/new');
    } finally {
      await app.close();
    }
  });
});
