// The number index 术普 in Chromium.
import { describe, expect, it } from 'vitest';
import { openWithRecords, row } from './records_fixture';

const grid = '[aria-label="号码列表"]';

describe('number index', () => {
  it('without records selects 澳术 平码 01 over an empty 49-cell grid', async () => {
    const app = await openWithRecords([], '#/numbers');
    const { page } = app;
    try {
      await page.locator(grid).waitFor();
      expect(await page.locator(`${grid} button`).count()).toBe(49);
      expect(await page.locator('[aria-label="术的类型"] [aria-selected="true"]').textContent()).toBe('澳术0');
      expect(await page.locator(`${grid} [aria-pressed="true"]`).textContent()).toBe('01—');
      expect(await page.locator('.numdetail .empty__title').textContent()).toBe('暂无来源记录');
    } finally {
      await app.close();
    }
  });

  it('opens on 体术 when the records are only there, and counts misses on the tab only', async () => {
    const rows = [
      row({ id: 'rec.d6', shu: 6, content: '体六', source: '大乐透 01.02.03.04.05.06.07' }),
      row({ id: 'rec.d9', shu: 9, content: '体九', source: '大乐透 01.02.03.04.05.06.07' }),
    ];
    const app = await openWithRecords(rows, '#/numbers');
    const { page } = app;
    try {
      await page.locator('.numdetail__item').waitFor();
      expect(await page.locator('[aria-label="术的类型"] [aria-selected="true"]').textContent()).toBe('体术2');
      expect(await page.locator('[aria-label="平码或特码"] [aria-selected="true"]').textContent()).toBe('特码');
      expect(await page.locator(`${grid} button`).count()).toBe(12);
      expect(await page.locator(`${grid} [aria-pressed="true"]`).textContent()).toBe('061 源');
      expect(await page.locator('.numdetail__meta').textContent()).toBe('特码 · 11月1日');
      expect(await page.locator('.numdetail__content').textContent()).toBe('体六');
      await page.getByRole('tab', { name: /福术/ }).click();
      await page.getByRole('tab', { name: '特码' }).click();
      expect(await page.locator(`${grid} button`).count()).toBe(16);
      expect(await page.locator(`${grid} [aria-pressed="true"] .numgrid__n`).textContent()).toBe('01');
    } finally {
      await app.close();
    }
  });

  it('the add button opens the form preset to the selection', async () => {
    const app = await openWithRecords([], '#/numbers');
    const { page } = app;
    try {
      await page.locator(grid).waitFor();
      await page.getByRole('tab', { name: /香术/ }).click();
      await page.getByRole('tab', { name: '特码' }).click();
      await page.locator(`${grid} button`).nth(11).click();
      await page.getByRole('button', { name: '新增术普记录' }).click();
      await page.waitForFunction(() => location.hash === '#/new?type=hk&role=special&number=12');
      await page.locator('.compose-card').waitFor();
    } finally {
      await app.close();
    }
  });
});
