// The compose form tells the truth and keeps what was typed: the source hint
// names the source that will be stored, a time left empty under 到分 stores a
// day, and the leave guard's Escape or backdrop never throws input away.
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { answerDialog, dialog, openWithRecords, row, savedRows } from './records_fixture';
import { phone } from './layout_probe';

const D = '澳门 01.02.03.04.05.06.07';
const hint = (page: Page) => page.locator('.field__hint', { hasText: '来源' }).textContent();
const numberField = (page: Page) => page.getByRole('textbox', { name: '号码', exact: true });

describe('the source hint', () => {
  it.each([
    ['a whole draw, untouched', row({ id: 'rec.e', shu: 7, source: D }), null, `来源：${D}`],
    ['a whole draw with another number', row({ id: 'rec.e', shu: 7, source: D }), '8', '来源：澳术特码 08'],
    ['no source, untouched', row({ id: 'rec.e', shu: 7, source: null }), null, '来源：—'],
    ['no source with another number', row({ id: 'rec.e', shu: 7, source: null }), '9', '来源：澳术平码 09'],
    ['a text without a reading, untouched', row({ id: 'rec.e', shu: 7, source: '门口' }), null, '来源：门口'],
    ['a role source, untouched', row({ id: 'rec.e', shu: 5, source: '香术特码 05' }), null, '来源：香术特码 05'],
  ])('for %s names what saving stores', async (_name, record, number, expected) => {
    const app = await openWithRecords([record], '#/edit/rec.e');
    const { page } = app;
    try {
      await page.locator('.compose-card').waitFor();
      if (number !== null) await numberField(page).fill(number);
      expect(await hint(page)).toBe(expected);
      await page.getByPlaceholder('看到什么、听到什么，一两行就够').fill('改过的描述');
      await page.getByRole('button', { name: '保存' }).click();
      await page.waitForFunction(() => location.hash.startsWith('#/r/'));
      const stored = (await savedRows(page))[0].source ?? null;
      expect(`来源：${stored ?? '—'}`).toBe(expected);
    } finally {
      await app.close();
    }
  });
});

describe('a time left empty under 到分', () => {
  it.each([
    ['an empty time', '', '2026-12-06T12:00:00.000Z', 'day'],
    ['a typed time', '09:30', null, 'minute'],
  ])('with %s stores the precision it names', async (_name, time, at, precision) => {
    const app = await openWithRecords([], '#/new');
    const { page } = app;
    try {
      await page.getByPlaceholder('看到什么、听到什么，一两行就够').fill('傍晚一只鸟');
      await numberField(page).fill('3');
      await page.getByRole('switch', { name: '记录时间' }).click();
      await page.getByLabel('日期').fill('2026-12-06');
      await page.getByLabel('精度').selectOption('minute');
      await page.getByLabel('时间', { exact: true }).fill(time);
      await page.getByRole('button', { name: '保存' }).click();
      await page.waitForFunction(() => location.hash.startsWith('#/r/'));
      const saved = (await savedRows(page))[0];
      expect(saved.occurred_precision).toBe(precision);
      if (at) expect(saved.occurred_at).toBe(at);
      // What the detail then shows is what was typed: a day, no invented time.
      if (!time) expect(await page.locator('.detail__label').textContent()).toBe('术（数） · 2026-12-06 · 记到日');
    } finally {
      await app.close();
    }
  });
});

describe('the leave guard on the phone', () => {
  it('keeps the form on Escape and on its backdrop; only "不保存" discards', async () => {
    const app = await openWithRecords([], '#/new');
    const { page } = app;
    try {
      await page.setViewportSize(phone);
      const text = page.getByPlaceholder('看到什么、听到什么，一两行就够');
      await text.fill('差点丢了');
      const tab = page.getByRole('navigation', { name: '主导航' }).getByRole('button', { name: '术普' });
      for (const leaveBy of ['Escape', 'backdrop'] as const) {
        await tab.click();
        expect(await dialog(page).locator('.dialog__message').textContent()).toBe('还有未保存的修改，是否保存？');
        if (leaveBy === 'Escape') await page.keyboard.press('Escape');
        else await page.mouse.click(5, 5);
        await dialog(page).waitFor({ state: 'detached' });
        expect([leaveBy, await page.evaluate(() => location.hash), await text.inputValue()]).toEqual([
          leaveBy,
          '#/new',
          '差点丢了',
        ]);
      }
      await tab.click();
      await answerDialog(page, '不保存');
      await page.waitForFunction(() => location.hash === '#/numbers');
      expect(await savedRows(page)).toEqual([]);
    } finally {
      await app.close();
    }
  });
});
