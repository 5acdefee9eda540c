// The workbench's other sections in Chromium: the number index, the
// predictions, the reference and the settings screen shown in its main area,
// their records opening in the drawer and the compose overlay, the import
// overlay opened from the settings section, and 导出 JSON.
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { openApp } from './harness';
import { openWithRecords, row, savedRows } from './records_fixture';

const folder = mkdtempSync(join(tmpdir(), 'veydra-sections-'));
afterAll(() => rmSync(folder, { recursive: true, force: true }));

const nav = (page: Page, label: string) => page.getByRole('navigation', { name: 'PC 导航' }).getByRole('button', { name: label });
const title = (page: Page) => page.locator('.pc__main .pagehead__title').textContent();
const drawer = (page: Page) => page.getByRole('complementary', { name: '记录详情' });
const overlay = (page: Page, name: string) => page.getByRole('dialog', { name });
const cell = (page: Page, n: string) =>
  page.getByRole('list', { name: '号码列表' }).getByRole('button', { name: new RegExp(`^${n}`) });
const messageLine = (page: Page) => page.locator('.pc__message');

const records = [
  row({ id: 'rec.a5', shu: 5, content: '门前五只麻雀', source: '澳术平码 05', occurred_at: '2026-11-20T12:00:00.000Z' }),
  row({ id: 'rec.a7', shu: 7, content: '特码七', source: '澳术特码 07', occurred_at: '2026-11-19T12:00:00.000Z' }),
];
const prediction = {
  id: 'pred.p',
  type: 'aomen',
  flat: [5, 1, 2, 3, 4, 6],
  special: [7],
  created_at: '2026-12-01T06:00:00.000Z',
};

describe('sections', () => {
  it('each shows its screen in the main area, without the tab bar', async () => {
    const app = await openWithRecords(records, '#/pc');
    const { page } = app;
    try {
      await page.locator('.rtable').waitFor();
      await nav(page, '术普').click();
      await cell(page, '09').waitFor();
      expect(await title(page)).toBe('术普');
      // Nine cells a row: the tenth starts the second.
      const tops = await page
        .locator('.numgrid__cell')
        .evaluateAll((cells) => cells.slice(0, 10).map((c) => Math.round(c.getBoundingClientRect().top)));
      expect(new Set(tops.slice(0, 9)).size).toBe(1);
      expect(tops[9]).toBeGreaterThan(tops[0]);
      await nav(page, '推算').click();
      await page.getByRole('button', { name: '新增推算' }).waitFor();
      expect(await title(page)).toBe('推算');
      await nav(page, '经藏').click();
      expect(await title(page)).toBe('经藏');
      await nav(page, '设置').click();
      await page.locator('.settings__theme').first().waitFor();
      expect(await title(page)).toBe('设置');
      await expect
        .poll(() => page.locator('.settings__row', { hasText: '现有记录' }).locator('.settings__value').textContent())
        .toBe('2 条');
      expect(await page.getByRole('navigation', { name: '主导航' }).count()).toBe(0);
      expect(app.errors).toEqual([]);
    } finally {
      await app.close();
    }
  });

  it('a new record from the number index opens in the drawer; the index shows it when its section opens again', async () => {
    const app = await openWithRecords(records, '#/pc');
    const { page } = app;
    try {
      await nav(page, '术普').click();
      await cell(page, '12').click();
      expect(await cell(page, '12').textContent()).toBe('12—');
      await page.getByRole('button', { name: '新增术普记录' }).click();
      const compose = overlay(page, '新增记录');
      await compose.locator('textarea').fill('门口十二只鸽子');
      expect(await compose.locator('input[inputmode="numeric"]').first().inputValue()).toBe('12');
      await compose.getByRole('button', { name: '保存' }).click();
      await drawer(page).waitFor();
      expect(await drawer(page).locator('.pc__drawernum').textContent()).toBe('12');
      expect(await drawer(page).textContent()).toContain('门口十二只鸽子');
      expect(await drawer(page).textContent()).toContain('澳术');
      // The index read its records when it opened and does not refresh.
      expect(await cell(page, '12').textContent()).toBe('12—');
      await nav(page, '观象').click();
      await nav(page, '术普').click();
      await cell(page, '12').click();
      expect(await cell(page, '12').textContent()).toBe('121 源');
      expect(await page.locator('.numdetail__content').allTextContents()).toEqual(['门口十二只鸽子']);
      const saved = (await savedRows(page)).find((r) => r.content === '门口十二只鸽子');
      expect(saved).toMatchObject({ shu: 12, source: '澳术平码 12' });
    } finally {
      await app.close();
    }
  });

  it('a record behind a prediction opens in the drawer', async () => {
    const app = await openWithRecords(records, '#/pc', [], { 'kq-almanac.predictions.v1': JSON.stringify([prediction]) });
    const { page } = app;
    try {
      await nav(page, '推算').click();
      await page.locator('.predrow__open').first().click();
      await page.locator('.predsec__head').first().click();
      await page.getByRole('button', { name: '查看记录' }).click();
      await drawer(page).waitFor();
      expect(await drawer(page).textContent()).toContain('门前五只麻雀');
      expect(await page.evaluate(() => location.hash)).toBe('#/pc');
    } finally {
      await app.close();
    }
  });
});

describe('import overlay', () => {
  const file = join(folder, 'two.json');
  writeFileSync(
    file,
    JSON.stringify({
      format: 'kq-almanac-kb',
      version: 1,
      records: [
        { id: 'rec.in1', content: '导入的一条：河边三只白鹭', shu: 3, date: '2026-11-30' },
        { id: 'rec.in2', content: '导入的二条：屋檐下两只燕子', shu: 2, date: '2026-11-29' },
      ],
    }),
  );

  it('opened from the settings section, returns to the records with the imported ones', async () => {
    const app = await openWithRecords(records, '#/pc');
    const { page } = app;
    try {
      await nav(page, '设置').click();
      await page.locator('.settings__row', { hasText: '导入' }).getByRole('button', { name: '选择文件' }).click();
      const dialog = overlay(page, '导入记录');
      await dialog.getByRole('heading', { name: '导入记录' }).waitFor();
      expect(await page.evaluate(() => location.hash)).toBe('#/pc');
      await page.setInputFiles('input[type="file"]', file);
      await dialog.getByRole('button', { name: '导入 2 条记录' }).click();
      await dialog.getByRole('button', { name: '看记录' }).click();
      await dialog.waitFor({ state: 'detached' });
      expect(await nav(page, '观象').getAttribute('aria-current')).toBe('page');
      await page.locator('.rtable').getByText('导入的一条：河边三只白鹭').waitFor();
      expect(await page.locator('.rtable__open').allTextContents()).toEqual([
        '导入的一条：河边三只白鹭',
        '导入的二条：屋檐下两只燕子',
        '门前五只麻雀',
        '特码七',
      ]);
    } finally {
      await app.close();
    }
  });

  it('返回 and Escape close it without importing', async () => {
    const app = await openWithRecords(records, '#/pc');
    const { page } = app;
    try {
      await nav(page, '设置').click();
      for (const close of [
        () => overlay(page, '导入记录').getByRole('button', { name: '返回' }).click(),
        () => page.keyboard.press('Escape'),
      ]) {
        await page.getByRole('button', { name: '选择文件' }).click();
        await overlay(page, '导入记录').waitFor();
        await close();
        await overlay(page, '导入记录').waitFor({ state: 'detached' });
        expect(await title(page)).toBe('设置');
      }
      expect(await savedRows(page)).toHaveLength(2);
    } finally {
      await app.close();
    }
  });

  it('术普 pressed while it is open closes it and shows the number index', async () => {
    const app = await openWithRecords(records, '#/pc');
    const { page } = app;
    try {
      await nav(page, '设置').click();
      await page.getByRole('button', { name: '选择文件' }).click();
      await overlay(page, '导入记录').waitFor();
      await nav(page, '术普').click();
      await overlay(page, '导入记录').waitFor({ state: 'detached' });
      await cell(page, '01').waitFor();
      expect(await title(page)).toBe('术普');
      expect(await nav(page, '术普').getAttribute('aria-current')).toBe('page');
    } finally {
      await app.close();
    }
  });
});

describe('导出 JSON', () => {
  it('in a plain browser downloads the records, deleted ones included', async () => {
    const app = await openApp({ hash: '#/pc', waitFor: '.pc__pager' });
    const { page } = app;
    try {
      for (const text of ['浏览器里记的一条', '随后删掉的一条']) {
        await page.getByRole('button', { name: '新增记录' }).click();
        await overlay(page, '新增记录').locator('textarea').fill(text);
        await overlay(page, '新增记录').locator('input[inputmode="numeric"]').first().fill('9');
        await overlay(page, '新增记录').getByRole('button', { name: '保存' }).click();
        await drawer(page).getByText(text).waitFor();
      }
      await drawer(page).getByRole('button', { name: '删除' }).click();
      await page.locator('.dialog').getByRole('button', { name: '删除', exact: true }).click();
      await messageLine(page).filter({ hasText: '已删除 1 条' }).waitFor();
      const [download] = await Promise.all([
        page.waitForEvent('download'),
        page.getByRole('button', { name: '导出 JSON' }).click(),
      ]);
      expect(download.suggestedFilename()).toMatch(/^kq-almanac-\d{8}-\d{4}\.json$/);
      await messageLine(page).filter({ hasText: '已导出' }).waitFor();
      expect(await messageLine(page).textContent()).toBe(`已导出 ${download.suggestedFilename()}`);
      const doc = JSON.parse(readFileSync(await download.path(), 'utf8'));
      const rows = doc.records.map((r: { content: string; deleted_at?: string }) => [r.content, typeof r.deleted_at]).sort();
      expect(rows).toEqual(
        [
          ['浏览器里记的一条', 'undefined'],
          ['随后删掉的一条', 'string'],
        ].sort(),
      );
    } finally {
      await app.close();
    }
  });

  it.each([
    ['cancelled dialog', { path: null, refusal: '' }, /^已取消导出$/],
    [
      'refused write',
      { path: '/ro/x.json', refusal: '写入文件失败：Permission denied (os error 13)' },
      /^导出失败：写入文件失败：Permission denied \(os error 13\)$/,
    ],
    ['saved', { path: '/home/a/x.json', refusal: '' }, /^已导出 kq-almanac-\d{8}-\d{4}\.json$/],
  ])('on the desktop: %s', async (_name, answer, expected) => {
    const app = await openWithRecords(records, '#/pc');
    const { page } = app;
    try {
      await page.locator('.rtable').waitFor();
      await page.evaluate((a) => {
        window.__saveDialogPath = a.path;
        window.__refuseFileWrite = a.refusal;
      }, answer);
      await page.getByRole('button', { name: '导出 JSON' }).click();
      await messageLine(page).waitFor();
      expect(await messageLine(page).textContent()).toMatch(expected);
      const written = await page.evaluate(() => window.__writtenFiles ?? []);
      expect(written.map((w) => w.path)).toEqual(expected.source.startsWith('^已导出') ? ['/home/a/x.json'] : []);
    } finally {
      await app.close();
    }
  });
});
