// The browser build backing up through fetch to a real veydra-backup: the
// interface is built with the test service's endpoint and key in its
// environment and served by the service itself (same origin, as deployed),
// opened in Debian's Chromium, which is told to accept the test certificate.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium, type Browser } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { canRunService, eventually, startBackupService, testKey, type RunningService } from './backup_service';
import { chromiumPath } from './harness';
import { buildVariant } from './variant_build';

const stateKey = 'kq-almanac.backup.state.v1.1.0';

describe.skipIf(!canRunService)('backup from the browser build', () => {
  let service: RunningService;
  let browser: Browser;
  let webDir: string;
  beforeAll(async () => {
    // The service serves whatever the folder holds, so it can start before the
    // build that needs its address exists.
    webDir = mkdtempSync(join(tmpdir(), 'veydra-web-build-'));
    service = await startBackupService(['--web-dir', webDir, '--web-path', '/kqalm/v1.1.0']);
    await buildVariant({ VEYDRA_BACKUP_ENDPOINT: service.endpoint, VEYDRA_BACKUP_KEY: testKey }, webDir);
    browser = await chromium.launch({ executablePath: chromiumPath, args: ['--disable-gpu', '--no-first-run'] });
  }, 120_000);
  afterAll(async () => {
    await browser?.close();
    await service?.stop();
    rmSync(webDir, { recursive: true, force: true });
  });

  it('uploads a record written in the page a few seconds after start-up', async () => {
    // The test certificate is trusted by this browser context only.
    const context = await browser.newContext({ ignoreHTTPSErrors: true, locale: 'zh-CN', viewport: { width: 420, height: 860 } });
    const page = await context.newPage();
    const uploads: string[] = [];
    page.on('request', (r) => {
      if (r.url().includes('/kqp-backup/upload/')) uploads.push(r.method());
    });
    try {
      await page.goto(`${service.origin}/kqalm/v1.1.0/index.html#/new?number=7`);
      await page.getByPlaceholder('看到什么、听到什么，一两行就够').fill('网页备份：七只麻雀');
      await page.getByRole('button', { name: '保存' }).click();
      await page.waitForFunction(() => location.hash.startsWith('#/r/'));
      // The first start may have come before the record; a fresh state and a
      // new start make the next run due.
      await page.waitForTimeout(3500);
      await page.evaluate((k) => localStorage.removeItem(k), stateKey);
      await page.reload();
      const state = await eventually(async () => {
        const text = await page.evaluate((k) => localStorage.getItem(k), stateKey);
        const s = text ? JSON.parse(text) : null;
        return s && (s.lastSuccessAt || s.lastError) ? s : null;
      });
      expect(state.lastError).toBeNull();
      expect(state.lastName).toMatch(/^backup-v1_1_0-pc-/);
      expect(uploads).toContain('POST');
      const latest = await service.get(`/kqp-backup/latest/v1.1.0/pc?token=${testKey}`);
      expect(latest.status).toBe(200);
      expect(JSON.parse(latest.text).records.map((r: { content: string }) => r.content)).toContain('网页备份：七只麻雀');
    } finally {
      await context.close();
    }
  });
});
