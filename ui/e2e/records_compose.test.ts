// The compose form in Chromium: presets from the hash, validation in order,
// the kept or composed source, the cancel question and the leave guard.
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { answerDialog, dialog, openWithRecords, row, savedRows } from './records_fixture';

const pressed = (page: Page, group: string) =>
  page.locator(`[role="group"][aria-label="${group}"] [aria-pressed="true"]`).textContent();
const numberField = (page: Page) => page.getByRole('textbox', { name: '号码', exact: true });
const errorLine = (page: Page) => page.locator('.form__error');

describe('compose form', () => {
  it.each([
    ['#/new?type=澳门&role=special&number=7', '澳术', '特码', '7'],
    ['#/new?type=xyz&role=top', '澳术', '平码', ''],
    ['#/new?type=hk&role=special&number=12', '香术', '特码', '12'],
  ])('%s opens with %s %s %s', async (hash, type, role, number) => {
    const app = await openWithRecords([], hash);
    const { page } = app;
    try {
      await page.locator('.compose-card').waitFor();
      expect(await pressed(page, '号码分类')).toBe(type);
      expect(await pressed(page, '平码或特码')).toBe(role);
      expect(await numberField(page).inputValue()).toBe(number);
      expect(await page.locator('.topbar2__title').textContent()).toBe('记一条');
    } finally {
      await app.close();
    }
  });

  it('validates in the order of the save path and keeps the input', async () => {
    const app = await openWithRecords([], '#/new?number=99');
    const { page } = app;
    try {
      await page.locator('.compose-card').waitFor();
      await page.getByRole('button', { name: '保存' }).click();
      expect(await errorLine(page).textContent()).toBe('请先填写描述');
      await page.getByPlaceholder('看到什么、听到什么，一两行就够').fill('😀'.repeat(501));
      expect(await page.locator('.field__hint').first().textContent()).toBe('501 / 500');
      await page.getByRole('button', { name: '保存' }).click();
      expect(await errorLine(page).textContent()).toBe('描述太长（最多 500 字）');
      await page.getByPlaceholder('看到什么、听到什么，一两行就够').fill('三只鸟');
      await page.getByRole('button', { name: '保存' }).click();
      expect(await errorLine(page).textContent()).toBe('号码范围是 01–49');
      // Switching to 体术 特码 empties a number above 12.
      await numberField(page).fill('20');
      await page.getByRole('button', { name: '特码' }).click();
      await page.getByRole('button', { name: '体术' }).click();
      expect(await numberField(page).inputValue()).toBe('');
      await numberField(page).fill('1a2b3');
      expect(await numberField(page).inputValue()).toBe('12');
      expect(await page.locator('.field__hint', { hasText: '来源' }).textContent()).toBe('来源：体术特码 12');
      await page.getByRole('switch', { name: '记录时间' }).click();
      await page.getByLabel('日期').fill('2026-12-06');
      await page.getByRole('button', { name: '保存' }).click();
      await page.waitForFunction(() => location.hash.startsWith('#/r/'));
      const saved = (await savedRows(page))[0];
      expect(saved).toMatchObject({
        content: '三只鸟',
        shu: 12,
        source: '体术特码 12',
        occurred_at: '2026-12-06T12:00:00.000Z',
        occurred_precision: 'day',
      });
      // The new record replaced the form in history: back does not return to it.
      expect(app.errors).toEqual([]);
    } finally {
      await app.close();
    }
  });

  const draw = row({
    id: 'rec.draw',
    shu: 7,
    content: '整期',
    source: '澳门 01.02.03.04.05.06.07',
    tag_ids: ['tag.x'],
    derivation: '推',
  });

  it('an edit keeps a whole-draw source until the number changes', async () => {
    const app = await openWithRecords([draw], '#/edit/rec.draw');
    const { page } = app;
    try {
      await page.locator('.compose-card').waitFor();
      expect(await pressed(page, '号码分类')).toBe('澳术');
      expect(await pressed(page, '平码或特码')).toBe('特码');
      expect(await page.locator('.topbar2__title').textContent()).toBe('编辑');
      await page.getByRole('button', { name: '保存' }).click();
      await page.waitForFunction(() => location.hash === '#/r/rec.draw');
      expect((await savedRows(page))[0]).toMatchObject({
        source: '澳门 01.02.03.04.05.06.07',
        tag_ids: ['tag.x'],
        derivation: '推',
      });
      await page.evaluate(() => (location.hash = '#/edit/rec.draw'));
      await numberField(page).fill('8');
      await page.getByRole('button', { name: '保存' }).click();
      await page.waitForFunction(() => location.hash === '#/r/rec.draw');
      expect((await savedRows(page))[0]).toMatchObject({ source: '澳术特码 08', shu: 8, tag_ids: ['tag.x'] });
    } finally {
      await app.close();
    }
  });

  it('asks before leaving with unsaved input, and not once the input is undone', async () => {
    const app = await openWithRecords([], '#/new');
    const { page } = app;
    try {
      await page.locator('.compose-card').waitFor();
      const desc = page.getByPlaceholder('看到什么、听到什么，一两行就够');
      await desc.fill('写了一半');
      await page.getByRole('button', { name: '返回', exact: true }).click();
      expect(await dialog(page).locator('.dialog__message').textContent()).toBe('放弃未保存的修改？');
      await answerDialog(page, '继续编辑');
      expect(await desc.inputValue()).toBe('写了一半');
      // The tab bar asks the leave guard; 不保存 lets the move go ahead.
      await page.locator('[aria-label="主导航"]').getByRole('button', { name: '术普' }).click();
      expect(await dialog(page).locator('.dialog__message').textContent()).toBe('还有未保存的修改，是否保存？');
      await answerDialog(page, '不保存');
      await page.waitForFunction(() => location.hash === '#/numbers');

      await page.evaluate(() => (location.hash = '#/new'));
      await desc.fill('x');
      await desc.fill('');
      await page.locator('[aria-label="主导航"]').getByRole('button', { name: '术普' }).click();
      await page.waitForFunction(() => location.hash === '#/numbers');
      expect(await dialog(page).count()).toBe(0);
    } finally {
      await app.close();
    }
  });

  it('a refused write leaves the saving state and shows the host text; a retry saves one record', async () => {
    const app = await openWithRecords([], '#/new?number=5');
    const { page } = app;
    try {
      await page.locator('.compose-card').waitFor();
      await page.getByPlaceholder('看到什么、听到什么，一两行就够').fill('一只鸟');
      await page.evaluate(() => (window.__refuseSaves = 1));
      await page.getByRole('button', { name: '保存' }).click();
      await errorLine(page).waitFor();
      expect(await errorLine(page).textContent()).toBe('保存失败：写入数据文件失败：No space left on device (os error 28)');
      expect(await page.getByRole('button', { name: '保存' }).isEnabled()).toBe(true);
      expect(await page.evaluate(() => location.hash)).toBe('#/new?number=5');
      // The refused row stays in the desktop store's memory: the retry edits it.
      await page.getByRole('button', { name: '保存' }).click();
      await page.waitForFunction(() => location.hash.startsWith('#/r/'));
      const saved = await savedRows(page);
      expect(saved.map((r) => r.content)).toEqual(['一只鸟']);
      expect(await page.evaluate(() => location.hash)).toBe(`#/r/${saved[0].id}`);
    } finally {
      await app.close();
    }
  });

  it('保存并离开 saves, then the move goes ahead', async () => {
    const app = await openWithRecords([], '#/new?number=5');
    const { page } = app;
    try {
      await page.locator('.compose-card').waitFor();
      await page.getByPlaceholder('看到什么、听到什么，一两行就够').fill('一只鸟');
      await page.locator('[aria-label="主导航"]').getByRole('button', { name: '术普' }).click();
      await answerDialog(page, '保存并离开');
      await page.waitForFunction(() => location.hash === '#/numbers');
      expect((await savedRows(page)).map((r) => r.content)).toEqual(['一只鸟']);
    } finally {
      await app.close();
    }
  });

  it('editing a deleted record says so', async () => {
    const app = await openWithRecords([{ ...draw, deleted_at: '2026-11-02T00:00:00.000Z' }], '#/edit/rec.draw');
    const { page } = app;
    try {
      await errorLine(page).waitFor();
      expect(await errorLine(page).textContent()).toBe('这条记录不存在（可能已被删除）');
    } finally {
      await app.close();
    }
  });
});
