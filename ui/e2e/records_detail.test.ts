// The record detail in Chromium: the reading, sibling links, chips, deletion.
import { describe, expect, it } from 'vitest';
import { answerDialog, openWithRecords, row, savedRows } from './records_fixture';

const D = '澳门 01.02.03.04.05.06.07';

describe('record detail', () => {
  it('links the other numbers of the same draw text to their newest record', async () => {
    const rows = [
      row({
        id: 'rec.self',
        shu: 7,
        content: '整期七',
        source: D,
        occurred_at: '2026-11-09T12:00:00.000Z',
        tag_ids: ['tag.gone'],
        derivation: '先看后算',
      }),
      row({ id: 'rec.new3', shu: 3, content: '新三', source: D, occurred_at: '2026-11-08T12:00:00.000Z' }),
      row({ id: 'rec.old3', shu: 3, content: '旧三', source: D, occurred_at: '2026-11-02T12:00:00.000Z' }),
      row({ id: 'rec.blank4', shu: 4, content: '空格四', source: `${D} `, occurred_at: '2026-11-07T12:00:00.000Z' }),
    ];
    const app = await openWithRecords(rows, '#/r/rec.self');
    const { page } = app;
    try {
      await page.locator('.detail__draw').waitFor();
      await page.getByRole('button', { name: '查看 03 号记录' }).waitFor();
      expect(await page.locator('.detail__status').textContent()).toBe('号码排序第 7 位');
      expect(await page.locator('.detail__draw mark').allTextContents()).toEqual(['07']);
      expect(await page.locator('.detail__link').allTextContents()).toEqual(['03']);
      expect(await page.locator('.detail__draw').textContent()).toBe('中奖010203040506---07');
      expect(await page.locator('.tagchip').allTextContents()).toEqual(['tag.gone']);
      expect(await page.locator('.fold__text').count()).toBe(0);
      await page.getByRole('button', { name: '推算过程' }).click();
      expect(await page.locator('.fold__text').textContent()).toBe('先看后算');
      await page.getByRole('button', { name: '查看 03 号记录' }).click();
      await page.waitForFunction(() => location.hash === '#/r/rec.new3');
      await page.locator('.detail__content', { hasText: '新三' }).waitFor();
      expect(app.errors).toEqual([]);
    } finally {
      await app.close();
    }
  });

  it('a role-form source on another number reads as a miss', async () => {
    const app = await openWithRecords([row({ id: 'rec.m', shu: 7, source: '澳术特码 05' })], '#/r/rec.m');
    const { page } = app;
    try {
      await page.locator('.detail__status').waitFor();
      expect(await page.locator('.detail__status').textContent()).toBe('不在中奖号码内');
      expect(await page.locator('.detail__draw mark').count()).toBe(0);
      expect(await page.locator('.tagchip').count()).toBe(0);
    } finally {
      await app.close();
    }
  });

  it('a missing or deleted id says the record does not exist', async () => {
    const app = await openWithRecords([{ ...row({ id: 'rec.d', shu: 1 }), deleted_at: '2026-11-03T00:00:00.000Z' }], '#/r/rec.d');
    const { page } = app;
    try {
      await page.locator('.empty__title').waitFor();
      expect(await page.locator('.empty__title').textContent()).toBe('这条记录不存在');
      expect(await page.locator('.empty__hint').textContent()).toBe('可能已被删除');
      await page.getByRole('button', { name: '回到列表' }).click();
      await page.waitForFunction(() => location.hash === '#/');
    } finally {
      await app.close();
    }
  });

  it('deletes after asking and returns to the list', async () => {
    const app = await openWithRecords([row({ id: 'rec.a', shu: 1 }), row({ id: 'rec.b', shu: 2 })], '#/r/rec.a');
    const { page } = app;
    try {
      await page.locator('.detail__actions').waitFor();
      await page.getByRole('button', { name: '删 除' }).click();
      await answerDialog(page, '取消');
      await page.getByRole('button', { name: '删 除' }).click();
      await answerDialog(page, '删除');
      await page.waitForFunction(() => location.hash === '#/');
      expect((await savedRows(page)).find((r) => r.id === 'rec.a')?.deleted_at).toBeTruthy();
    } finally {
      await app.close();
    }
  });

  it('a refused delete stays on the record and says why', async () => {
    const app = await openWithRecords([row({ id: 'rec.a', shu: 1 })], '#/r/rec.a');
    const { page } = app;
    try {
      await page.locator('.detail__actions').waitFor();
      await page.evaluate(() => (window.__refuseSaves = 1));
      await page.getByRole('button', { name: '删 除' }).click();
      await answerDialog(page, '删除');
      await page.locator('.dialog__message', { hasText: '删除没有完成：写入数据文件失败：No space left on device' }).waitFor();
      await answerDialog(page, '知道了');
      expect(await page.evaluate(() => location.hash)).toBe('#/r/rec.a');
    } finally {
      await app.close();
    }
  });
});
