// The compose overlay of the workbench as a modal: the focus stays inside and
// Escape leaves through the leave guard; and the header texts say what is true.
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { answerDialog, dialog, manyRows, openWithRecords, row } from './records_fixture';
import { desktop, workbenchSizes } from './layout_probe';

const overlay = (page: Page) => page.locator('.pc__dialog');

describe('compose overlay', () => {
  it.each(workbenchSizes)('at %s keeps the focus inside', async (_name, size) => {
    const app = await openWithRecords(manyRows(3), '#/pc');
    const { page } = app;
    try {
      await page.setViewportSize(size);
      await page.getByRole('button', { name: '新增记录' }).click();
      await overlay(page).locator('textarea').waitFor();
      const inside: boolean[] = [];
      for (let i = 0; i < 20; i++) {
        await page.keyboard.press(i % 5 === 4 ? 'Shift+Tab' : 'Tab');
        inside.push(await page.evaluate(() => !!document.activeElement?.closest('.pc__dialog')));
      }
      expect(inside.every(Boolean)).toBe(true);
    } finally {
      await app.close();
    }
  });

  it('Escape closes an untouched form and gives the focus back to the add button', async () => {
    const app = await openWithRecords(manyRows(3), '#/pc');
    const { page } = app;
    try {
      await page.setViewportSize(desktop);
      await page.getByRole('button', { name: '新增记录' }).click();
      await overlay(page).locator('textarea').waitFor();
      await page.keyboard.press('Escape');
      await overlay(page).waitFor({ state: 'detached' });
      expect(await page.evaluate(() => document.activeElement?.getAttribute('aria-label'))).toBe('新增记录');
    } finally {
      await app.close();
    }
  });

  it('Escape with unsaved input asks the leave guard; its Escape and backdrop keep the form, "不保存" closes it', async () => {
    const app = await openWithRecords(manyRows(3), '#/pc');
    const { page } = app;
    try {
      await page.setViewportSize(desktop);
      await page.getByRole('button', { name: '新增记录' }).click();
      await overlay(page).locator('textarea').fill('还没写完');
      await page.keyboard.press('Escape');
      expect(await dialog(page).locator('.dialog__message').textContent()).toBe('还有未保存的修改，是否保存？');
      await page.keyboard.press('Escape');
      await dialog(page).waitFor({ state: 'detached' });
      expect(await overlay(page).locator('textarea').inputValue()).toBe('还没写完');

      await page.keyboard.press('Escape');
      await dialog(page).waitFor();
      await page.mouse.click(5, 5);
      await dialog(page).waitFor({ state: 'detached' });
      expect(await overlay(page).locator('textarea').inputValue()).toBe('还没写完');

      await page.keyboard.press('Escape');
      await answerDialog(page, '不保存');
      await overlay(page).waitFor({ state: 'detached' });
      expect(await page.locator('.rtable tbody tr').count()).toBe(3);
    } finally {
      await app.close();
    }
  });
});

describe('workbench header texts', () => {
  it.each([
    ['a query without hits', [row({ id: 'rec.1', shu: 3, content: '喜鹊' })], '没有这个词', '没有相关记录', '没有相关记录'],
    ['no records at all', [], '', '还没有记录', '没有记录'],
    ['a newest row without a time', [row({ id: 'rec.1', shu: 3, content: '喜鹊', occurred_at: null })], '', '覆盖 1 个数', null],
    [
      'a newest row with a time',
      [row({ id: 'rec.1', shu: 3, content: '喜鹊', occurred_at: '2026-11-09T12:00:00.000Z' })],
      '',
      '覆盖 1 个数 · 最近 11月9日',
      null,
    ],
  ])('for %s say what is true', async (_name, rows, query, description, table) => {
    const app = await openWithRecords(rows, '#/pc');
    const { page } = app;
    try {
      await page.setViewportSize(desktop);
      await page.locator('.pagehead__desc', { hasNotText: '载入中…' }).waitFor();
      if (query) {
        await page.getByRole('button', { name: '打开号码搜索' }).click();
        await page.getByPlaceholder('如 05、飞走、05 鸟（空格叠加）').fill(query);
        await page.locator('.sheet__actions .btn--primary').click();
      }
      expect(await page.locator('.pagehead__desc').textContent()).toBe(description);
      if (table !== null) expect(await page.locator('.pc__table').textContent()).toBe(table);
    } finally {
      await app.close();
    }
  });
});
