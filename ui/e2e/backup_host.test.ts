// The desktop program backing up to a real veydra-backup: the automation build
// in the real host window under a virtual display, told the test service's
// address and key and trusting its certificate (test builds only). A few
// seconds after start-up the records arrive on the service; without trust in
// the certificate the TLS failure is stored as the last error. The settings
// section then backs up once by hand and saves the latest backup through the
// native save dialog, answered with keys.
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { canRunService, eventually, startBackupService, testKey, type RunningService } from './backup_service';
import { answerDialog, canDriveDialogs, canRunHost, startHost, useHostWindow, waitFor } from './host_window';
import { row, storeDocument } from './records_fixture';

const stateKey = 'kq-almanac.backup.state.v1.1.0';
const artifacts = fileURLToPath(new URL('../../test-artifacts/', import.meta.url));
mkdirSync(artifacts, { recursive: true });
const { home } = useHostWindow('veydra-host-backup-');

function seedStore(dataHome: string, content: string): void {
  const folder = join(dataHome, 'com.orvane.veydra');
  mkdirSync(folder, { recursive: true });
  const at = '2026-12-01T08:00:00.000Z';
  writeFileSync(
    join(folder, 'store.json'),
    storeDocument(
      [row({ id: 'rec.host-backup-1', content, source: '澳术平码 05', shu: 5, occurred_at: null, created_at: at })],
      [],
      at,
    ),
  );
}

function pointAt(service: RunningService, trust: boolean): void {
  process.env.VEYDRA_AUTOMATION_BACKUP_ENDPOINT = service.endpoint;
  process.env.VEYDRA_AUTOMATION_BACKUP_KEY = testKey;
  process.env.VEYDRA_AUTOMATION_ALLOWED_ORIGINS = service.origin;
  if (trust) process.env.VEYDRA_AUTOMATION_CA_FILE = service.certFile;
  else delete process.env.VEYDRA_AUTOMATION_CA_FILE;
}

describe.skipIf(!canRunHost || !canRunService)('backup from the desktop program', () => {
  let service: RunningService;
  beforeAll(async () => {
    service = await startBackupService();
  });
  afterAll(async () => {
    for (const name of ['ENDPOINT', 'KEY', 'ALLOWED_ORIGINS', 'CA_FILE']) delete process.env[`VEYDRA_AUTOMATION_BACKUP_${name}`];
    delete process.env.VEYDRA_AUTOMATION_ALLOWED_ORIGINS;
    delete process.env.VEYDRA_AUTOMATION_CA_FILE;
    await service?.stop();
  });

  it('uploads a few seconds after start-up through the host, and latest gives it back', async () => {
    const dataHome = join(home, 'trusted');
    seedStore(dataHome, '桌面备份：两只白鹭');
    pointAt(service, true);
    const host = await startHost({ dataHome });
    try {
      const state = await eventually(async () => {
        const text = (await host.execute(`return localStorage.getItem('${stateKey}')`)) as string | null;
        const s = text ? JSON.parse(text) : null;
        return s && (s.lastSuccessAt || s.lastError) ? s : null;
      });
      expect(state.lastError).toBeNull();
      expect(state.successCount).toBe(1);
      expect(state.lastName).toMatch(/^backup-v1_1_0-pc-/);
      const latest = await service.get(`/kqp-backup/latest/v1.1.0/pc?token=${testKey}`);
      expect(latest.status).toBe(200);
      const doc = JSON.parse(latest.text);
      expect(doc.format).toBe('kq-almanac-kb');
      expect(doc.records.map((r: { content: string }) => r.content)).toContain('桌面备份：两只白鹭');
    } finally {
      await host.close();
    }
  });

  it.skipIf(!canDriveDialogs)(
    'the settings section backs up by hand and saves the latest backup through the save dialog',
    async () => {
      const dataHome = join(home, 'settings');
      seedStore(dataHome, '设置里的备份：三只白鹭');
      pointAt(service, true);
      const host = await startHost({ dataHome });
      const saved = join(dataHome, 'latest.json');
      // A row's button by the row's label.
      const press = (label: string) =>
        host.execute(
          `[...document.querySelectorAll('.settings__row')].find((r) => r.querySelector('.settings__label').textContent === '${label}').querySelector('button').click(); return true;`,
        );
      const valueOf = (label: string) =>
        host.execute(
          `const r = [...document.querySelectorAll('.settings__row')].find((r) => r.querySelector('.settings__label').textContent === '${label}'); return r ? r.querySelector('.settings__value').textContent : null;`,
        );
      const message = "const m = document.querySelector('.settings__message'); return m && m.textContent";
      try {
        // The start-up run comes first; the manual one is the second success.
        await eventually(async () => {
          const text = (await host.execute(`return localStorage.getItem('${stateKey}')`)) as string | null;
          return text && JSON.parse(text).lastSuccessAt;
        });
        await host.execute(
          "[...document.querySelectorAll('.pc__navitem')].find((b) => b.textContent === '设置').click(); return true;",
        );
        await waitFor(host, "return document.querySelector('.settings__row') !== null");
        expect(await valueOf('自动备份')).toMatch(/^上次 \d\d-\d\d \d\d:\d\d · 下次 \d\d-\d\d$/);
        await press('立即备份');
        expect(await waitFor(host, `const t = (() => { ${message} })(); return t && t.startsWith('已备份') && t`)).toBe(
          '已备份 1 条（第 2 次）',
        );
        await press('下载最新备份');
        await answerDialog('导出记录', [
          ['key', 'ctrl+a'],
          ['type', '--delay', '20', saved],
          ['key', 'Return'],
        ]);
        const line = (await waitFor(
          host,
          `const t = (() => { ${message} })(); return t && t.startsWith('已保存') && t`,
        )) as string;
        expect(line).toMatch(/^已保存最新备份 kq-almanac-backup-\d{8}-\d{4}\.json，可用「导入」恢复$/);
        await host.screenshot(join(artifacts, 'settings-host-backup.png'));
        const latest = await service.get(`/kqp-backup/latest/v1.1.0/pc?token=${testKey}`);
        expect(JSON.parse(readFileSync(saved, 'utf8'))).toEqual(JSON.parse(latest.text));
        expect(JSON.parse(latest.text).records.map((r: { content: string }) => r.content)).toEqual(['设置里的备份：三只白鹭']);
      } finally {
        await host.close();
      }
    },
  );

  it('a certificate the program does not trust ends in the TLS failure as last error', async () => {
    const dataHome = join(home, 'untrusted');
    seedStore(dataHome, '不被信任的证书');
    pointAt(service, false);
    const host = await startHost({ dataHome });
    try {
      const state = await eventually(async () => {
        const text = (await host.execute(`return localStorage.getItem('${stateKey}')`)) as string | null;
        const s = text ? JSON.parse(text) : null;
        return s && s.lastError ? s : null;
      });
      expect(state.lastSuccessAt).toBeNull();
      expect(state.lastError).toMatch(/^网络请求失败：.*(SSL|certificate)/i);
    } finally {
      await host.close();
    }
  });
});
