// The import screen in Chromium as a person uses it in a plain browser: the
// system file picker, the report, merge and then replace with its
// confirmation, and the imported records in the list; then the same with the
// keyboard only at the phone, desktop and smallest window sizes.
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { openApp } from './harness';

const artifacts = fileURLToPath(new URL('../../test-artifacts/', import.meta.url));
mkdirSync(artifacts, { recursive: true });

const NOW = '2026-12-01T08:00:00.000Z';
const prediction = {
  id: 'pred.e2e',
  type: 'hk',
  flat: [1, 2, 3, 4, 5, 6],
  special: [7],
  created_at: NOW,
  choices: { 'flat-0': 'rec.e1' },
};
const exportFile = (records: object[], extra: object = {}) => ({
  name: 'kq-almanac-20261201-0830.json',
  mimeType: 'application/json',
  buffer: Buffer.from(
    JSON.stringify({ format: 'kq-almanac-kb', version: 1, exported_at: NOW, app_version: 'v1.1.0', records, ...extra }, null, 2),
  ),
});
const first = exportFile(
  [
    { id: 'rec.e1', content: '门口两只喜鹊', source_id: 'src.001', shu: 12, tags: ['鸟'], date: '2026-11-20' },
    { id: 'rec.e2', content: '楼顶一只乌鸦', shu: 7, date: '2026-11-21 08:30' },
    { id: 'rec.e3', content: '删掉的一条', shu: 3, deleted_at: '2026-11-22T00:00:00.000Z' },
    { content: '没有号码的一条' },
  ],
  { sources: [{ id: 'src.001', text: '澳术平码 12' }], predictions: [prediction] },
);
const second = exportFile([{ id: 'rec.r1', content: '覆盖以后唯一的一条', shu: 49, date: '2026-11-30' }]);

const listContents = async (page: Page) => {
  await page.locator('.row').first().waitFor();
  return page.locator('.row__body').allTextContents();
};

describe('import screen in a browser', () => {
  it('picks a file, reports, merges, replaces after confirming, and the list shows the records', async () => {
    const app = await openApp({ hash: '#/import', waitFor: '.import__title' });
    const { page } = app;
    try {
      expect(await page.locator('.import__title').textContent()).toBe('导入记录');
      await page.setInputFiles('input[type="file"]', first);
      await page.locator('.import__title', { hasText: '检查结果' }).waitFor();
      expect(await page.locator('.import__filename').textContent()).toBe('kq-almanac-20261201-0830.json');
      expect(await page.locator('.import__summary').textContent()).toBe('共 4 条，推算 1 组：可用 3 条，有问题 1 处。');
      expect(await page.locator('.import__panel--error .import__issue').allTextContents()).toEqual(['第 4 条 缺少术（数）。']);
      await page.getByRole('button', { name: '导入 3 条记录、1 组推算' }).click();
      await page.locator('.import__title', { hasText: '导入完成' }).waitFor();
      expect(await page.locator('.import__summary').textContent()).toBe(
        '新增 3 条 · 更新 0 条 · 未变 0 条 · 保留原有 0 条（导入后共 3 条）。',
      );
      expect(await page.locator('.import__line').allTextContents()).toEqual([
        '推算：新增 1 组、更新 0 组，恢复 1 个号码的来源选择。',
        '新建标签 1 个。',
        '已删除的记录（墓碑）也一起导入了，避免旧备份把它们复活。',
      ]);
      await page.getByRole('button', { name: '看记录' }).click();
      expect(await listContents(page)).toEqual(['楼顶一只乌鸦', '门口两只喜鹊']);

      await page.evaluate(() => (location.hash = '#/import'));
      await page.locator('.import__title', { hasText: '导入记录' }).waitFor();
      await page.setInputFiles('input[type="file"]', second);
      await page.getByRole('button', { name: /^全量覆盖/ }).click();
      await page.getByRole('button', { name: '导入 1 条记录' }).click();
      const confirm = page.locator('.dialog');
      await confirm.waitFor();
      expect(await confirm.locator('.dialog__message').textContent()).toBe(
        '将清空现有 2 条记录、推算和来源选择，且不可恢复。确定全量覆盖？',
      );
      await confirm.getByRole('button', { name: '全量覆盖' }).click();
      await page.locator('.import__title', { hasText: '导入完成' }).waitFor();
      expect(await page.locator('.import__summary').textContent()).toBe('清空原有 3 条，导入 1 条。');
      await page.getByRole('button', { name: '看记录' }).click();
      expect(await listContents(page)).toEqual(['覆盖以后唯一的一条']);
      const stored = await page.evaluate(() => localStorage.getItem('kq-almanac.predictions.v1'));
      expect(JSON.parse(stored ?? 'null')).toEqual([]);
      expect(app.errors).toEqual([]);
    } finally {
      await app.close();
    }
  });

  it.each([
    ['phone', 390, 844],
    ['desktop', 1280, 840],
    ['window-minimum', 960, 640],
  ])('works with the keyboard only at the %s size (%i × %i)', async (name, width, height) => {
    const app = await openApp({ hash: '#/import', waitFor: '.import__title' });
    const { page } = app;
    try {
      // Asked for early: Chromium reports file choosers only once the request has reached it.
      const chooser = page.waitForEvent('filechooser');
      await page.setViewportSize({ width, height });
      await page.screenshot({ path: join(artifacts, `import-${name}-pick.png`) });
      // Tab from the top: 返回, then the file button.
      await page.keyboard.press('Tab');
      expect(await page.evaluate(() => document.activeElement?.getAttribute('aria-label'))).toBe('返回');
      await page.keyboard.press('Tab');
      expect(await page.evaluate(() => document.activeElement?.textContent)).toBe('选择 JSON 文件');
      await page.keyboard.press('Enter');
      await (await chooser).setFiles(first);
      await page.locator('.import__title', { hasText: '检查结果' }).waitFor();
      // The step's title takes the focus, so the next Tab walks the report.
      expect(await page.evaluate(() => document.activeElement?.className)).toBe('import__title');
      await page.screenshot({ path: join(artifacts, `import-${name}-report.png`), fullPage: true });
      const focusedText = () => page.evaluate(() => document.activeElement?.textContent ?? '');
      for (let i = 0; i < 10 && !(await focusedText()).startsWith('全量覆盖'); i++) await page.keyboard.press('Tab');
      await page.keyboard.press('Space');
      expect(await page.locator('.import__mode[aria-pressed="true"]').textContent()).toContain('全量覆盖');
      await page.keyboard.press('Tab');
      expect(await focusedText()).toBe('导入 3 条记录、1 组推算');
      await page.keyboard.press('Enter');
      await page.locator('.dialog').waitFor();
      await page.screenshot({ path: join(artifacts, `import-${name}-confirm.png`) });
      // The dialog's focus starts on 取消; Escape leaves everything as it was.
      expect(await focusedText()).toBe('取消');
      await page.keyboard.press('Escape');
      await page.locator('.dialog').waitFor({ state: 'detached' });
      await page.keyboard.press('Enter');
      await page.locator('.dialog').waitFor();
      await page.keyboard.press('Tab');
      expect(await focusedText()).toBe('全量覆盖');
      await page.keyboard.press('Enter');
      await page.locator('.import__title', { hasText: '导入完成' }).waitFor();
      await page.screenshot({ path: join(artifacts, `import-${name}-done.png`), fullPage: true });
      for (let i = 0; i < 6 && (await focusedText()) !== '看记录'; i++) await page.keyboard.press('Tab');
      await page.keyboard.press('Enter');
      expect(await listContents(page)).toEqual(['楼顶一只乌鸦', '门口两只喜鹊']);
      // Nothing sticks out sideways at this width.
      expect(await page.evaluate(() => document.documentElement.scrollWidth <= window.innerWidth)).toBe(true);
      expect(app.errors).toEqual([]);
    } finally {
      await app.close();
    }
  });
});
