// The desktop workbench in Chromium: paging, selection across pages, bulk and
// single delete, the drawer, the compose overlay and the side navigation.
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { answerDialog, dialog, manyRows, openWithRecords, row, savedRows } from './records_fixture';

const bodyRows = (page: Page) => page.locator('.rtable tbody tr');
const pager = (page: Page) => page.locator('.pc__pager span').textContent();
const wide = async (page: Page) => page.setViewportSize({ width: 1280, height: 840 });

describe('workbench', () => {
  it('pages 120 rows by 50 and a query goes back to page 1', async () => {
    const app = await openWithRecords(manyRows(120), '#/pc');
    const { page } = app;
    try {
      await wide(page);
      await page.locator('.rtable').waitFor();
      expect(await page.locator('.pc__title').textContent()).toBe('Veydra · 桌面版');
      expect(await page.locator('.pc__badge').textContent()).toBe('桌面版');
      expect(await bodyRows(page).count()).toBe(50);
      expect(await pager(page)).toBe('第 1 / 3 页');
      expect(await page.getByRole('button', { name: '上一页' }).isDisabled()).toBe(true);
      await page.getByRole('button', { name: '下一页' }).click();
      await page.getByRole('button', { name: '下一页' }).click();
      expect(await pager(page)).toBe('第 3 / 3 页');
      expect(await bodyRows(page).count()).toBe(20);
      expect(await page.getByRole('button', { name: '下一页' }).isDisabled()).toBe(true);
      await page.getByRole('button', { name: '打开号码搜索' }).click();
      await page.getByPlaceholder('如 05、飞走、05 鸟（空格叠加）').fill('条');
      await page.getByRole('button', { name: '查看结果' }).click();
      expect(await pager(page)).toBe('第 1 / 3 页');
      expect(app.errors).toEqual([]);
    } finally {
      await app.close();
    }
  });

  it('selection spans pages and filters; bulk delete removes hidden selected rows too', async () => {
    const app = await openWithRecords(manyRows(120), '#/pc');
    const { page } = app;
    try {
      await wide(page);
      await page.locator('.rtable').waitFor();
      await bodyRows(page).nth(0).getByRole('checkbox').check();
      await bodyRows(page).nth(1).getByRole('checkbox').check();
      await page.getByRole('button', { name: '下一页' }).click();
      await bodyRows(page).nth(0).getByRole('checkbox').check();
      expect(await page.locator('.pc__batch b').textContent()).toBe('已选 3 条');
      await page.getByRole('checkbox', { name: '选中本页' }).check();
      expect(await page.locator('.pc__batch b').textContent()).toBe('已选 52 条');
      await page.getByRole('checkbox', { name: '选中本页' }).uncheck();
      expect(await page.locator('.pc__batch b').textContent()).toBe('已选 2 条');
      // A type filter with no rows keeps the selection.
      await page.locator('[aria-label="按号码分类筛选"]').getByRole('button', { name: /香术/ }).click();
      expect(await page.locator('.pc__table').textContent()).toBe('没有记录');
      expect(await page.locator('.pagehead__desc').textContent()).toBe('这个分类还没有记录');
      await page.getByRole('button', { name: '删除', exact: true }).first().click();
      expect(await dialog(page).locator('.dialog__message').textContent()).toBe(
        '删除选中的 2 条？只产生墓碑，旧备份不会把它们复活。',
      );
      await answerDialog(page, '删除');
      await page.locator('.pc__message', { hasText: '已删除 2 条（墓碑）' }).waitFor();
      const gone = (await savedRows(page)).filter((r) => r.deleted_at).map((r) => r.id);
      expect(gone.sort()).toEqual(['rec.001', 'rec.002']);
      await page.locator('[aria-label="按号码分类筛选"]').getByRole('button', { name: /全部/ }).click();
      expect(await page.locator('.pagehead__count').textContent()).toBe('118条');
    } finally {
      await app.close();
    }
  });

  it('a bulk delete that fails part-way stops there and says how far it got', async () => {
    const app = await openWithRecords(manyRows(5), '#/pc');
    const { page } = app;
    try {
      await wide(page);
      await page.locator('.rtable').waitFor();
      await page.getByRole('checkbox', { name: '选中本页' }).check();
      await page.evaluate(() => (window.__refuseSaves = 1));
      await page.locator('.pc__batch').getByRole('button', { name: '删除' }).click();
      await answerDialog(page, '删除');
      await page.locator('.pc__message', { hasText: '删除中断' }).waitFor();
      expect(await page.locator('.pc__message').textContent()).toContain('已删除 0 条，其余 5 条未删除');
      expect(await page.locator('.pc__batch b').textContent()).toBe('已选 5 条');
      expect(await page.locator('.pc__batch').getByRole('button', { name: '删除' }).isEnabled()).toBe(true);
    } finally {
      await app.close();
    }
  });

  it('adds, searches, opens in the drawer, follows a number and deletes', async () => {
    const D = '澳门 01.02.03.04.05.06.07';
    const rows = [
      row({ id: 'rec.draw', shu: 7, content: '整期七', source: D, occurred_at: '2026-11-09T12:00:00.000Z' }),
      row({ id: 'rec.three', shu: 3, content: '另一个三', source: '福术平码 03', occurred_at: '2026-11-08T12:00:00.000Z' }),
    ];
    const app = await openWithRecords(rows, '#/pc');
    const { page } = app;
    try {
      await wide(page);
      await page.locator('.rtable').waitFor();
      await page.getByRole('button', { name: '新增记录' }).click();
      const overlay = page.getByRole('dialog', { name: '新增记录' });
      await overlay.getByPlaceholder('看到什么、听到什么，一两行就够').fill('门口两只喜鹊');
      await overlay.getByRole('textbox', { name: '号码', exact: true }).fill('12');
      await overlay.getByRole('button', { name: '保存' }).click();
      const drawer = page.getByRole('complementary', { name: '记录详情' });
      await drawer.waitFor();
      expect(await drawer.locator('.pc__drawernum').textContent()).toBe('12');
      expect(await page.locator('.pagehead__count').textContent()).toBe('3条');

      // The drawer covers the right side of the main area; the opener's left end stays free.
      await page.getByRole('button', { name: '打开号码搜索' }).click({ position: { x: 20, y: 10 } });
      await page.getByPlaceholder('如 05、飞走、05 鸟（空格叠加）').fill('整期');
      await page.getByRole('button', { name: '查看结果' }).click();
      expect(await bodyRows(page).count()).toBe(1);
      expect(await page.locator('.rtable__open mark').allTextContents()).toEqual(['整期']);
      await page.locator('.rtable__open').click();
      expect(await drawer.locator('.pc__drawernum').textContent()).toBe('07');
      await drawer.getByRole('button', { name: '查看 03 号记录' }).click();
      expect(await drawer.locator('.detail__content').textContent()).toBe('另一个三');
      // Nothing numbered 5 besides: the button does nothing.
      await drawer.getByRole('button', { name: '关闭' }).click();
      expect(await drawer.count()).toBe(0);
      await page.getByRole('button', { name: '清空' }).click();
      await page.locator('.rtable__open', { hasText: '整期七' }).click();
      await drawer.getByRole('button', { name: '查看 05 号记录' }).click();
      expect(await drawer.locator('.detail__content').textContent()).toBe('整期七');

      await drawer.getByRole('button', { name: '删除' }).click();
      expect(await dialog(page).locator('.dialog__message').textContent()).toBe('删除这条记录？只产生墓碑，旧备份不会把它复活。');
      await answerDialog(page, '删除');
      await page.locator('.pc__message', { hasText: '已删除 1 条（墓碑）' }).waitFor();
      expect(await drawer.count()).toBe(0);
      expect(app.errors).toEqual([]);
    } finally {
      await app.close();
    }
  });

  it('the side navigation asks the compose overlay before moving', async () => {
    const app = await openWithRecords([], '#/pc');
    const { page } = app;
    try {
      await wide(page);
      await page.locator('.pc__table').waitFor();
      expect(await page.locator('.pc__table').textContent()).toBe('没有记录');
      expect(await page.locator('.pagehead__desc').textContent()).toBe('还没有记录');
      await page.getByRole('button', { name: '新增记录' }).click();
      await page.getByPlaceholder('看到什么、听到什么，一两行就够').fill('草稿');
      await page.getByRole('navigation', { name: 'PC 导航' }).getByRole('button', { name: '术普' }).click();
      expect(await dialog(page).locator('.dialog__message').textContent()).toBe('还有未保存的修改，是否保存？');
      await answerDialog(page, '不保存');
      await page.locator('.pagehead__title', { hasText: '术普' }).waitFor();
      expect(await page.getByRole('dialog', { name: '新增记录' }).count()).toBe(0);
    } finally {
      await app.close();
    }
  });
});
