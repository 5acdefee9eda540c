// The workbench at every size the desktop window allows: the side navigation
// reachable, the compose overlay inside the window, the drawer beside the
// table instead of over it.
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { answerDialog, manyRows, openWithRecords } from './records_fixture';
import { workbenchSizes } from './layout_probe';

/** Whether a press at the centre of the element reaches the element itself. */
const reachable = (page: Page, selector: string) =>
  page.evaluate((sel) => {
    const el = document.querySelector(sel);
    if (!el) return `${sel}: missing`;
    const r = el.getBoundingClientRect();
    if (r.width === 0 || r.right > innerWidth || r.bottom > innerHeight || r.left < 0 || r.top < 0) return `${sel}: outside`;
    const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
    return hit && (hit === el || el.contains(hit)) ? true : `${sel}: under ${hit?.className}`;
  }, selector);

const overlay = (page: Page) => page.locator('.pc__dialog');

describe('side navigation', () => {
  it.each(workbenchSizes)('reaches every section at %s', async (_name, size) => {
    const app = await openWithRecords(manyRows(3), '#/pc');
    const { page } = app;
    try {
      await page.setViewportSize(size);
      await page.locator('.rtable').waitFor();
      const nav = page.getByRole('navigation', { name: 'PC 导航' });
      for (const [label, title] of [
        ['术普', '术普'],
        ['推算', '推算'],
        ['经藏', '经藏'],
        ['设置', '设置'],
        ['观象', '观象'],
      ]) {
        const item = nav.getByRole('button', { name: label });
        expect([label, await item.isVisible()]).toEqual([label, true]);
        await item.click({ timeout: 2000 });
        await page.locator('.pagehead__title', { hasText: title }).waitFor({ timeout: 2000 });
        expect(await item.getAttribute('aria-current')).toBe('page');
      }
      expect(await page.evaluate(() => document.documentElement.scrollWidth)).toBe(size.width);
    } finally {
      await app.close();
    }
  });
});

describe('compose overlay', () => {
  it.each(workbenchSizes)('at %s keeps its title and its footer in view', async (_name, size) => {
    const app = await openWithRecords(manyRows(3), '#/pc');
    const { page } = app;
    try {
      await page.setViewportSize(size);
      await page.getByRole('button', { name: '新增记录' }).click();
      await overlay(page).locator('textarea').waitFor();
      const title = await reachable(page, '.pc__dialog .topbar2__title');
      const buttons = [
        await reachable(page, '.pc__dialog .form__footer .btn'),
        await reachable(page, '.pc__dialog .form__footer .btn--primary'),
      ];
      expect([title, ...buttons]).toEqual([true, true, true]);
      await overlay(page).getByRole('switch', { name: '记录时间' }).click();
      expect(await reachable(page, '.pc__dialog .form__footer .btn--primary')).toBe(true);
    } finally {
      await app.close();
    }
  });
});

describe('drawer', () => {
  it.each(workbenchSizes)('at %s leaves the add button, the dates and the row buttons usable', async (_name, size) => {
    const app = await openWithRecords(manyRows(3), '#/pc');
    const { page } = app;
    try {
      await page.setViewportSize(size);
      await page.locator('.rtable__open').first().click();
      await page.locator('.pc__drawer').waitFor();
      const checks = await Promise.all(
        [
          '[aria-label="新增记录"]',
          '.rtable tbody tr:nth-child(2) .rtable__date',
          '.rtable tbody tr:nth-child(2) .rtable__ops .btn--danger',
          '.rtable tbody tr:nth-child(2) .rtable__ops .btn',
          '.pc__drawer .linkbtn',
        ].map((s) => reachable(page, s)),
      );
      expect(checks).toEqual([true, true, true, true, true]);
      await page.locator('.rtable tbody tr:nth-child(2) .rtable__ops .btn--danger').click();
      await answerDialog(page, '删除');
      await page.locator('.pc__message', { hasText: '已删除 1 条（墓碑）' }).waitFor();
      // A new record without closing the drawer first.
      await page.getByRole('button', { name: '新增记录' }).click();
      await overlay(page).locator('textarea').waitFor();
    } finally {
      await app.close();
    }
  });
});
