// The settings screen in Chromium: themes and sizes chosen from it, the record
// and preset counts with the removal, the integrity line, a browser export, a
// build without backup, a demonstration build, and a backup run against the
// real veydra-backup on loopback whose download is imported back.
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Locator, Page } from 'playwright-core';
import { canRunService, eventually, startBackupService, testKey, type RunningService } from './backup_service';
import { holdSeedingDone, openApp, serveFolder, sharedBrowser } from './harness';
import { answerDialog, openWithRecords, row, savedRows } from './records_fixture';
import { buildVariant } from './variant_build';

const KEY = 'kq-almanac.settings';
const stateKey = 'kq-almanac.backup.state.v1.1.0';

const rowOf = (page: Page, label: string): Locator =>
  page.locator('.settings__row').filter({ has: page.locator('.settings__label', { hasText: new RegExp(`^${label}`) }) });
const valueOf = (page: Page, label: string) => rowOf(page, label).locator('.settings__value').textContent();
const message = (page: Page) => page.locator('.settings__message');
const themeButton = (page: Page, id: string) => page.locator(`.settings__theme[data-theme-id="${id}"]`);
const sizeButton = (page: Page, label: string) =>
  page.getByRole('group', { name: '字号' }).getByRole('button', { name: label, exact: true });
const stress = (n: number, deleted = false) => ({
  ...row({ id: `stress.builtin.${String(n).padStart(4, '0')}`, shu: n, source: `澳术平码 ${String(n).padStart(2, '0')}` }),
  deleted_at: deleted ? '2026-11-02T00:00:00.000Z' : null,
});

const look = (page: Page) =>
  page.evaluate(() => {
    const css = getComputedStyle(document.documentElement);
    return {
      theme: document.documentElement.dataset.theme,
      size: document.documentElement.dataset.size,
      bg: css.backgroundColor,
      fs: css.getPropertyValue('--fs').trim(),
      themeColor: document.querySelector<HTMLMetaElement>('meta[name="theme-color"]')?.content,
    };
  });

describe('appearance chosen on the screen', () => {
  it.each([
    ['jin', '大', { theme: 'jin', size: 'large', bg: 'rgb(11, 9, 8)', fs: '20px', themeColor: '#0B0908' }],
    ['zhi', '特大', { theme: 'zhi', size: 'xlarge', bg: 'rgb(234, 226, 210)', fs: '22px', themeColor: '#EAE2D2' }],
    ['pu', '超大', { theme: 'pu', size: 'xxlarge', bg: 'rgb(8, 14, 23)', fs: '24px', themeColor: '#080E17' }],
    ['shouhui', '标准', { theme: 'shouhui', size: 'normal', bg: 'rgb(255, 255, 255)', fs: '18px', themeColor: '#FFFFFF' }],
  ])('%s in size %s applies at once and after a reload', async (id, size, expected) => {
    // Start from another choice, so that each press has something to change.
    const app = await openApp({
      hash: '#/settings',
      localStorage: { [KEY]: id === 'shouhui' ? '{"theme":"pu","size":"large"}' : '{}' },
      waitFor: '.settings__theme',
    });
    const { page } = app;
    try {
      await themeButton(page, id).click();
      await sizeButton(page, size).click();
      expect(await look(page)).toEqual(expected);
      expect(await page.evaluate((k) => localStorage.getItem(k), KEY)).toBe(JSON.stringify({ theme: id, size: expected.size }));
      await page.reload();
      await page.locator('.settings__theme').first().waitFor();
      expect(await look(page)).toEqual(expected);
      expect(await themeButton(page, id).getAttribute('aria-pressed')).toBe('true');
      expect(await sizeButton(page, size).getAttribute('aria-pressed')).toBe('true');
      expect(app.errors).toEqual([]);
    } finally {
      await app.close();
    }
  });
});

describe('data', () => {
  it('3 live and 2 deleted preset records: 移除 3 条 removes all 5 and keeps the own record', async () => {
    const mine = row({ id: 'rec.mine', shu: 8, content: '自己记的一条' });
    const app = await openWithRecords([stress(1), stress(2), stress(3), stress(4, true), stress(5, true), mine], '#/settings');
    const { page } = app;
    try {
      await rowOf(page, '预置数据').getByRole('button', { name: '移除 3 条' }).waitFor();
      expect(await rowOf(page, '预置数据').locator('.settings__label').textContent()).toBe('预置数据 仅此安装包');
      expect(await valueOf(page, '现有记录')).toBe('4 条');
      await rowOf(page, '预置数据').getByRole('button', { name: '移除 3 条' }).click();
      expect(await page.locator('.dialog__message').textContent()).toBe('移除 3 条预置数据？你自己录入 / 导入的记录会保留。');
      await answerDialog(page, '移除');
      await message(page).filter({ hasText: '已移除' }).waitFor();
      expect(await message(page).textContent()).toBe('已移除 5 条预置数据，真实记录未动');
      await expect.poll(() => valueOf(page, '现有记录')).toBe('1 条');
      expect(await rowOf(page, '预置数据').count()).toBe(0);
      expect((await savedRows(page)).map((r) => r.id)).toEqual(['rec.mine']);
      expect(app.errors).toEqual([]);
    } finally {
      await app.close();
    }
  });

  it('the integrity line reads 校验中… until the check answers', async () => {
    const app = await openApp({
      hash: '#/settings',
      waitFor: '.settings__theme',
      // The digest waits for the test, so the line can be read before it answers.
      beforeLoad: (page) =>
        page.addInitScript(() => {
          const subtle = crypto.subtle;
          const digest = subtle.digest.bind(subtle);
          let release: () => void = () => undefined;
          const gate = new Promise<void>((r) => (release = r));
          (window as unknown as { __releaseDigest: () => void }).__releaseDigest = () => release();
          subtle.digest = async (...args: Parameters<SubtleCrypto['digest']>) => {
            await gate;
            return digest(...args);
          };
        }),
    });
    const { page } = app;
    try {
      expect(await valueOf(page, '资料完整性')).toBe('校验中…');
      await page.evaluate(() => (window as unknown as { __releaseDigest: () => void }).__releaseDigest());
      await page.waitForFunction(() =>
        [...document.querySelectorAll('.settings__value')].some((v) => v.textContent === '正常（内容与清单一致）'),
      );
      expect(await valueOf(page, '内置资料')).toBe('第 1 版 · 九宫八卦公共知识库');
      expect(await valueOf(page, '版本')).toBe('v1.1.0');
    } finally {
      await app.close();
    }
  });

  it('exports to a download in a plain browser', async () => {
    const app = await openApp({ hash: '#/settings', waitFor: '.settings__theme' });
    const { page } = app;
    try {
      const [download] = await Promise.all([
        page.waitForEvent('download'),
        rowOf(page, '导出').getByRole('button', { name: '存成文件' }).click(),
      ]);
      expect(download.suggestedFilename()).toMatch(/^kq-almanac-\d{8}-\d{4}\.json$/);
      const doc = JSON.parse(readFileSync(await download.path(), 'utf8'));
      expect(doc).toMatchObject({ format: 'kq-almanac-kb', version: 1, app_version: 'v1.1.0', records: [] });
      expect(await message(page).textContent()).toBe(`已导出 ${download.suggestedFilename()}（0 条，含已删除的）`);
    } finally {
      await app.close();
    }
  });
});

describe('a build without backup configured', () => {
  it('says so, cannot run a backup and has nothing to download', async () => {
    const app = await openApp({ hash: '#/settings', waitFor: '.settings__theme' });
    const { page } = app;
    try {
      expect(await valueOf(page, '自动备份')).toBe('未配置（本地开发）');
      expect(await rowOf(page, '立即备份').getByRole('button', { name: '备份一次' }).isDisabled()).toBe(true);
      expect(await valueOf(page, '下载最新备份')).toBe('还没有');
      expect(await page.locator('.settings__noteline').textContent()).toBe(
        '当前构建未配置备份口令（本地开发）；线上构建会启用。',
      );
      expect(await page.locator('.settings__section[aria-label="备份"] .settings__note').textContent()).toMatch(
        /^每 7 天自动备份一次。每个版本的 PC 与 App 备份分别保留最近 30 份；明文 JSON，不加密。恢复：下载最新备份 → 导入。/,
      );
    } finally {
      await app.close();
    }
  });
});

describe('a demonstration build', () => {
  let dir: string;
  let server: { origin: string; close: () => Promise<void> };
  beforeAll(async () => {
    dir = mkdtempSync(join(tmpdir(), 'veydra-demo-build-'));
    await buildVariant({ VEYDRA_DEMO: '1' }, dir);
    server = await serveFolder(dir);
  }, 120_000);
  afterAll(async () => {
    await server?.close();
    rmSync(dir, { recursive: true, force: true });
  });

  it('has the two demonstration rows and the note, never the preset row, and clears after asking', async () => {
    const app = await openWithRecords([stress(1), stress(2), row({ id: 'rec.mine', shu: 3 })], '#/settings', [], undefined, {
      origin: server.origin,
    });
    const { page } = app;
    try {
      await expect.poll(() => valueOf(page, '现有记录')).toBe('3 条');
      expect(await rowOf(page, '预置数据').count()).toBe(0);
      expect(await page.locator('.settings__section[aria-label="数据"] .settings__label').allTextContents()).toEqual([
        '现有记录',
        '导入',
        '导出',
        '示例数据 仅演示',
        '清空 仅演示',
      ]);
      expect(await page.locator('.settings__section[aria-label="数据"] .settings__note').textContent()).toBe(
        '示例数据 = 用户故事 §4.1 的 9 条真实记录，只用于演示，可随时清空。 演示站保留清空 / 示例数据 / 导入替换，均标注“仅演示”；正式版没有这些入口。',
      );
      expect(await page.locator('.settings__section[aria-label="备份"] .settings__note').textContent()).toMatch(
        /^演示模式不会自动上传（避免每个访客都建一份）；可点「备份一次」手动验证。正式交付版每 7 天自动备份。/,
      );
      await rowOf(page, '示例数据').getByRole('button', { name: '载入' }).click();
      await message(page).waitFor();
      expect(await message(page).textContent()).toBe('已有记录，未重复载入');
      await rowOf(page, '清空').getByRole('button', { name: '全部删除' }).click();
      expect(await page.locator('.dialog__message').textContent()).toBe('清空全部记录？此操作不可恢复。');
      await answerDialog(page, '清空');
      await message(page).filter({ hasText: '已清空' }).waitFor();
      await expect.poll(() => valueOf(page, '现有记录')).toBe('0 条');
      expect(await savedRows(page)).toEqual([]);
      await rowOf(page, '示例数据').getByRole('button', { name: '载入' }).click();
      await message(page).filter({ hasText: '已载入' }).waitFor();
      expect(await message(page).textContent()).toBe('已载入 9 条示例记录');
      expect(app.errors).toEqual([]);
    } finally {
      await app.close();
    }
  });
});

describe.skipIf(!canRunService)('backup against veydra-backup', () => {
  let service: RunningService;
  let webDir: string;
  let downloads: string;
  beforeAll(async () => {
    webDir = mkdtempSync(join(tmpdir(), 'veydra-settings-web-'));
    downloads = mkdtempSync(join(tmpdir(), 'veydra-settings-dl-'));
    service = await startBackupService(['--web-dir', webDir, '--web-path', '/kqalm/v1.1.0']);
    await buildVariant({ VEYDRA_BACKUP_ENDPOINT: service.endpoint, VEYDRA_BACKUP_KEY: testKey }, webDir);
  }, 120_000);
  afterAll(async () => {
    await service?.stop();
    rmSync(webDir, { recursive: true, force: true });
    rmSync(downloads, { recursive: true, force: true });
  });

  const newContext = async () => {
    const context = await (
      await sharedBrowser()
    ).newContext({
      ignoreHTTPSErrors: true,
      locale: 'zh-CN',
      timezoneId: 'Asia/Shanghai',
      viewport: { width: 390, height: 844 },
    });
    // A profile whose first start is behind it: the backups hold only what the test writes.
    await holdSeedingDone(context, '/kqalm/v1.1.0/index.html');
    return context;
  };

  it('backs up once by hand, shows when, and the downloaded backup imports back', async () => {
    const context = await newContext();
    const page = await context.newPage();
    const uploads: string[] = [];
    page.on('request', (r) => {
      if (r.url().includes('/kqp-backup/upload/')) uploads.push(r.method());
    });
    const base = `${service.origin}/kqalm/v1.1.0/index.html`;
    let saved: string;
    try {
      await page.goto(`${base}#/settings`);
      expect(await valueOf(page, '自动备份')).toBe('还没备份过');
      // The start-up run finds no records and skips; it is over once it has noted its attempt.
      await eventually(() => page.evaluate((k) => localStorage.getItem(k), stateKey));
      expect(await valueOf(page, '下载最新备份')).toBe('还没有');

      await page.goto(`${base}#/new?number=7`);
      await page.getByPlaceholder('看到什么、听到什么，一两行就够').fill('设置页备份：七只麻雀');
      await page.getByRole('button', { name: '保存' }).click();
      await page.waitForFunction(() => location.hash.startsWith('#/r/'));
      await page.getByRole('navigation', { name: '主导航' }).getByRole('button', { name: '设置' }).click();

      const backUp = rowOf(page, '立即备份').getByRole('button');
      await backUp.click();
      await message(page).waitFor();
      expect(await message(page).textContent()).toBe('已备份 1 条（第 1 次）');
      expect(uploads).toEqual(['POST']);
      const state = JSON.parse((await page.evaluate((k) => localStorage.getItem(k), stateKey))!);
      const local = new Intl.DateTimeFormat('en-CA', {
        timeZone: 'Asia/Shanghai',
        month: '2-digit',
        day: '2-digit',
        hour: '2-digit',
        minute: '2-digit',
        hourCycle: 'h23',
      }).formatToParts(new Date(state.lastSuccessAt));
      const part = (t: string) => local.find((p) => p.type === t)!.value;
      const due = new Date(Date.parse(state.lastSuccessAt) + 7 * 86_400_000).toISOString().slice(5, 10);
      expect(await valueOf(page, '自动备份')).toBe(
        `上次 ${part('month')}-${part('day')} ${part('hour')}:${part('minute')} · 下次 ${due}`,
      );
      expect(await backUp.textContent()).toBe('备份一次');

      const [download] = await Promise.all([
        page.waitForEvent('download'),
        rowOf(page, '下载最新备份').getByRole('button', { name: '存成文件' }).click(),
      ]);
      expect(download.suggestedFilename()).toMatch(/^kq-almanac-backup-\d{8}-\d{4}\.json$/);
      saved = join(downloads, download.suggestedFilename());
      await download.saveAs(saved);
      await message(page).filter({ hasText: '已保存最新备份' }).waitFor();
      expect(await message(page).textContent()).toBe(`已保存最新备份 ${download.suggestedFilename()}，可用「导入」恢复`);
      expect(JSON.parse(readFileSync(saved, 'utf8')).records.map((r: { content: string }) => r.content)).toEqual([
        '设置页备份：七只麻雀',
      ]);
    } finally {
      await context.close();
    }

    // A fresh installation restores the backup through 导入.
    const restore = await newContext();
    const other = await restore.newPage();
    try {
      await other.goto(`${base}#/settings`);
      await rowOf(other, '导入').getByRole('button', { name: '选择文件' }).click();
      await other.waitForFunction(() => location.hash === '#/import');
      await other.setInputFiles('input[type="file"]', saved);
      await other.getByRole('button', { name: '导入 1 条记录' }).click();
      await other.getByRole('button', { name: '看记录' }).click();
      await other.getByText('设置页备份：七只麻雀').waitFor();
    } finally {
      await restore.close();
    }
  });
});
