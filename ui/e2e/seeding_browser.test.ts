// Seeding in Chromium. A fresh profile of the shipped build opens on the 1189
// built-in records, with a source behind every number of every type and role;
// a demonstration build (built here, as its own target) opened with ?seed=3000
// fills itself with the same 3000 records at every start and says so.
import { mkdtempSync, rmSync } from 'node:fs';
import { readFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { extname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import type { Page } from 'playwright-core';
import { build } from 'vite';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { openApp } from './harness';

const frameShown = (page: Page) => page.waitForFunction(() => performance.getEntriesByName('veydra:frame').length > 0);

// Every row of the page's records database.
const storedRecords = (page: Page) =>
  page.evaluate(
    () =>
      new Promise<{ id: string; content: string; occurred_at: string; deleted_at: string | null }[]>((resolve, reject) => {
        const open = indexedDB.open('kq-almanac');
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const all = open.result.transaction('records').objectStore('records').getAll();
          all.onsuccess = () => (open.result.close(), resolve(all.result));
          all.onerror = () => reject(all.error);
        };
      }),
  );

describe('the shipped build on a fresh profile', () => {
  it('opens with 1189 records and a source behind every number of every type and role', async () => {
    const app = await openApp({ hash: '#/numbers', firstStart: true, waitFor: '[aria-label="号码列表"]' });
    const { page } = app;
    try {
      const rows = await storedRecords(page);
      expect(rows).toHaveLength(1189);
      expect(rows.every((r) => r.id.startsWith('stress.builtin.') && r.deleted_at === null)).toBe(true);
      const predictions = await page.evaluate(() => JSON.parse(localStorage.getItem('kq-almanac.predictions.v1') ?? '[]'));
      expect(predictions.map((p: { id: string }) => p.id).sort()).toEqual(
        ['pred.mxbuui571', 'pred.mxcvhy2m1', 'pred.mxcviznu2', 'pred.mxcvjr4m3'].sort(),
      );

      const grid = page.locator('[aria-label="号码列表"]');
      const cells: Record<string, number> = {};
      for (const type of ['澳术', '香术', '福术', '体术']) {
        await page.getByRole('tab', { name: new RegExp(`^${type}`) }).click();
        for (const role of ['平码', '特码']) {
          await page.getByRole('tab', { name: role, exact: true }).click();
          const counts = await grid.locator('.numgrid__k').allTextContents();
          cells[type + role] = counts.length;
          expect(
            counts.filter((k) => !/^[3-5] 源$/.test(k)),
            `${type}${role}`,
          ).toEqual([]);
        }
      }
      expect(cells).toEqual({
        澳术平码: 49,
        澳术特码: 49,
        香术平码: 49,
        香术特码: 49,
        福术平码: 33,
        福术特码: 16,
        体术平码: 35,
        体术特码: 12,
      });
      await page.screenshot({ path: join(artifacts, 'seeded-numbers.png') });
      expect(app.errors).toEqual([]);

      // The next start installs nothing again and brings the day times to noon UTC.
      await page.reload();
      await frameShown(page);
      const again = await storedRecords(page);
      expect(again).toHaveLength(1189);
      expect(again.filter((r) => !r.occurred_at.endsWith('T12:00:00.000Z'))).toEqual([]);
    } finally {
      await app.close();
    }
  });
});

const artifacts = fileURLToPath(new URL('../../test-artifacts/', import.meta.url));

describe('a demonstration build', () => {
  let demoDir: string;
  beforeAll(async () => {
    demoDir = mkdtempSync(join(tmpdir(), 'veydra-demo-build-'));
    const saved = { demo: process.env.VEYDRA_DEMO, data: process.env.VEYDRA_BUILTIN_DATA };
    process.env.VEYDRA_DEMO = '1';
    process.env.VEYDRA_BUILTIN_DATA = '0';
    try {
      await build({
        configFile: fileURLToPath(new URL('../vite.config.ts', import.meta.url)),
        root: fileURLToPath(new URL('..', import.meta.url)),
        logLevel: 'silent',
        build: { outDir: demoDir, emptyOutDir: true },
      });
    } finally {
      for (const [k, v] of [
        ['VEYDRA_DEMO', saved.demo],
        ['VEYDRA_BUILTIN_DATA', saved.data],
      ] as const)
        if (v === undefined) delete process.env[k];
        else process.env[k] = v;
    }
  }, 120_000);
  afterAll(() => rmSync(demoDir, { recursive: true, force: true }));

  // The demonstration build under /demo/ of the harness's origin.
  const serveDemo = (page: Page) =>
    page.route('**/demo/**', async (route) => {
      const rest = new URL(route.request().url()).pathname.replace(/^\/demo\//, '') || 'index.html';
      const types: Record<string, string> = {
        '.js': 'text/javascript',
        '.css': 'text/css',
        '.svg': 'image/svg+xml',
        '.jpg': 'image/jpeg',
      };
      await route.fulfill({ body: await readFile(join(demoDir, rest)), contentType: types[extname(rest)] ?? 'text/html' });
    });

  it('opened with ?seed=3000 shows the banner with 3000 and the same records twice in a row', async () => {
    const app = await openApp({ path: 'demo/index.html?seed=3000', firstStart: true, beforeLoad: serveDemo });
    const { page } = app;
    try {
      const banner = page.locator('.demo-banner');
      await banner.waitFor();
      expect(await banner.textContent()).toBe('演示：已载入 3000 条模拟数据（仅当前浏览器；已有真实记录保留）');
      await page.screenshot({ path: join(artifacts, 'demo-banner.png') });
      const first = await storedRecords(page);
      expect(first).toHaveLength(3000);
      expect(first.every((r) => r.id.startsWith('stress.'))).toBe(true);

      await page.reload();
      await frameShown(page);
      await banner.waitFor();
      const second = await storedRecords(page);
      const shape = (rows: typeof first) => rows.map((r) => [r.id, r.content, r.occurred_at]);
      expect(shape(second)).toEqual(shape(first));
      expect(app.errors).toEqual([]);
    } finally {
      await app.close();
    }
  });

  it('without the address asks for nothing more than its first-start seeding', async () => {
    const app = await openApp({ path: 'demo/index.html', beforeLoad: serveDemo });
    const { page } = app;
    try {
      await frameShown(page);
      expect(await page.locator('.demo-banner').count()).toBe(0);
      expect(await storedRecords(page)).toEqual([]);
    } finally {
      await app.close();
    }
  });
});
