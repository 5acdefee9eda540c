// Keyboard-only paths through the record screens: a popup or a drawer takes
// the focus where the user can use it and gives it back when it closes.
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { manyRows, openWithRecords, row } from './records_fixture';
import { desktop, phone } from './layout_probe';

const rows = [
  row({ id: 'rec.a', shu: 5, content: '第一条', source: '澳术平码 05', occurred_at: '2026-11-09T12:00:00.000Z' }),
  row({ id: 'rec.b', shu: 5, content: '第二条', source: '澳术平码 05', occurred_at: '2026-11-08T12:00:00.000Z' }),
];

/** What has the focus: its class and its text or accessible name. */
const focused = (page: Page) =>
  page.evaluate(() => {
    const e = document.activeElement;
    if (!e || e === document.body) return 'body';
    return `${e.className} ${(e.getAttribute('aria-label') ?? e.textContent ?? '').trim()}`;
  });

describe('the row menu of the list', () => {
  it('closes on Escape and when the focus moves past it, and the focus stays on the row', async () => {
    const app = await openWithRecords(rows, '#/');
    const { page } = app;
    try {
      await page.setViewportSize(phone);
      const more = page.getByRole('button', { name: '更多操作' }).first();
      await more.focus();
      await page.keyboard.press('Enter');
      await page.getByRole('menu').waitFor();
      await page.keyboard.press('Escape');
      expect(await page.getByRole('menu').count()).toBe(0);
      expect(await focused(page)).toBe('row__more 更多操作');
      expect(await more.getAttribute('aria-expanded')).toBe('false');

      await page.keyboard.press('Enter');
      await page.getByRole('menu').waitFor();
      // 编辑, 删除, then on into the next row: the menu must not stay over it.
      for (let i = 0; i < 3; i++) await page.keyboard.press('Tab');
      expect(await focused(page)).toBe('row__num num-badge 术 5');
      expect(await page.getByRole('menu').count()).toBe(0);
    } finally {
      await app.close();
    }
  });

  // Declined, the row stays and keeps the focus; confirmed, the row that takes
  // its place does.
  it.each([
    ['declined', ['第一条', '第二条'], '第一条'],
    ['confirmed', ['第二条'], '第二条'],
  ])('after the delete question is %s the focus is on a row', async (answer, left, focusedRow) => {
    const app = await openWithRecords(rows, '#/');
    const { page } = app;
    try {
      await page.setViewportSize(phone);
      await page.getByRole('button', { name: '更多操作' }).first().focus();
      await page.keyboard.press('Enter');
      await page.keyboard.press('Tab');
      await page.keyboard.press('Tab');
      expect(await focused(page)).toBe('row__menuitem row__menuitem--danger 删除');
      await page.keyboard.press('Enter');
      await page.locator('.dialog').waitFor();
      if (answer === 'declined') await page.keyboard.press('Escape');
      else await page.locator('.dialog').getByRole('button', { name: '删除' }).click();
      await page.locator('.dialog').waitFor({ state: 'detached' });
      await expect.poll(() => page.locator('.row__body').allTextContents()).toEqual(left);
      await expect.poll(() => focused(page)).toBe('row__more 更多操作');
      expect(await page.evaluate(() => document.activeElement?.closest('.row')?.textContent)).toContain(focusedRow);
    } finally {
      await app.close();
    }
  });
});

describe('the row menu near the tab bar', () => {
  it('opens above its button instead of over the tab bar', async () => {
    const app = await openWithRecords(manyRows(30), '#/');
    const { page } = app;
    try {
      await page.setViewportSize(phone);
      // Bring a row's button to just above the tab bar.
      const more = page.getByRole('button', { name: '更多操作' }).nth(6);
      await more.evaluate((el) => {
        const floor = document.querySelector('.tabbar')!.getBoundingClientRect().top;
        window.scrollBy(0, el.getBoundingClientRect().bottom - (floor - 8));
      });
      await more.click();
      const menu = (await page.getByRole('menu').boundingBox())!;
      const button = (await more.boundingBox())!;
      const tabbar = (await page.locator('.tabbar').boundingBox())!;
      expect(menu.y + menu.height).toBeLessThanOrEqual(tabbar.y);
      expect(menu.y + menu.height).toBeLessThanOrEqual(button.y + 1);

      // A row high on the screen keeps its menu below the button.
      await page.keyboard.press('Escape');
      const first = page.getByRole('button', { name: '更多操作' }).nth(8);
      await first.evaluate((el) => window.scrollBy(0, el.getBoundingClientRect().top - 200));
      await first.click();
      const below = (await page.getByRole('menu').boundingBox())!;
      expect(below.y).toBeGreaterThanOrEqual((await first.boundingBox())!.y + 20);
    } finally {
      await app.close();
    }
  });
});

describe('the way back from a record', () => {
  it('gives the focus to the row that was opened', async () => {
    const app = await openWithRecords(rows, '#/');
    const { page } = app;
    try {
      await page.setViewportSize(phone);
      await page.locator('.row__body', { hasText: '第二条' }).focus();
      await page.keyboard.press('Enter');
      await page.waitForFunction(() => location.hash.startsWith('#/r/'));
      await page.goBack();
      await expect.poll(() => focused(page)).toBe('row__body user-text 第二条');
    } finally {
      await app.close();
    }
  });
});

describe('the workbench drawer', () => {
  it('takes the focus when a row opens it and gives it back to the row on "关闭"', async () => {
    const app = await openWithRecords(rows, '#/pc');
    const { page } = app;
    try {
      await page.setViewportSize(desktop);
      await page.locator('.rtable__open', { hasText: '第二条' }).focus();
      await page.keyboard.press('Enter');
      const drawer = page.getByRole('complementary', { name: '记录详情' });
      await drawer.waitFor();
      expect(await drawer.evaluate((d) => d.contains(document.activeElement))).toBe(true);
      await page.keyboard.press('Tab');
      expect(await focused(page)).toBe('linkbtn 关闭');
      await page.keyboard.press('Enter');
      await drawer.waitFor({ state: 'detached' });
      expect(await focused(page)).toBe('rtable__open 第二条');
    } finally {
      await app.close();
    }
  });

  it.each([
    ['a bulk delete', '删除', '已删除 1 条（墓碑）'],
    ['取消选择', '取消选择', ''],
  ])('keeps the focus on the batch bar after %s empties the selection', async (_name, button, status) => {
    const app = await openWithRecords(rows, '#/pc');
    const { page } = app;
    try {
      await page.setViewportSize(desktop);
      await page.getByRole('checkbox', { name: '选择 5' }).first().focus();
      await page.keyboard.press('Space');
      await page.locator('.pc__batch').getByRole('button', { name: button, exact: true }).focus();
      await page.keyboard.press('Enter');
      if (button === '删除') {
        await page.locator('.dialog').waitFor();
        await page.keyboard.press('Tab');
        await page.keyboard.press('Enter');
      }
      await page.locator('.pc__batch b').waitFor({ state: 'detached' });
      expect((await focused(page)).trim()).toBe(`pc__batch ${status}`.trim());
      // The next stop is the table's first control.
      await page.keyboard.press('Tab');
      expect((await focused(page)).trim()).toBe('选中本页');
    } finally {
      await app.close();
    }
  });
});
