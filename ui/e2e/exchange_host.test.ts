// Import and export inside the real host window, on the workbench as a user
// meets them: the import overlay opened from the settings section with the
// native open dialog answered with keys, the import by merge that returns to
// the records, and 导出 JSON through the native save dialog, whose file equals
// what `veydra-cli export` writes of the same data folder. Starts its own
// virtual display when there is none; skipped without the automation build.
import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import { row, storeDocument } from './records_fixture';
import { answerDialog, canDriveDialogs, canRunHost, startHost, useHostWindow, waitFor } from './host_window';

const repo = resolve(fileURLToPath(new URL('../..', import.meta.url)));
const cli = process.env.VEYDRA_CLI ?? join(repo, 'build/cli/veydra-cli');
const canRun = canRunHost && canDriveDialogs && existsSync(cli);
const { home } = useHostWindow('veydra-exchange-host-');

describe.skipIf(!canRun)('import and export inside the host', () => {
  it("imports through the settings section's overlay and exports with 导出 JSON what veydra-cli exports", async () => {
    process.env.TZ = 'Asia/Shanghai';
    const folder = join(home, 'com.orvane.veydra');
    mkdirSync(folder, { recursive: true });
    writeFileSync(
      join(folder, 'store.json'),
      storeDocument(
        [row({ id: 'rec.old', shu: 3, content: '旧的一条', source: '福术平码 03', tag_ids: ['tag.1'] })],
        [{ id: 'tag.1', name: '鸟', color: null, created_at: '2026-11-01T00:00:00.000Z' }],
      ),
    );
    const picked = join(home, '导入 文件.json');
    writeFileSync(
      picked,
      JSON.stringify({
        format: 'kq-almanac-kb',
        version: 1,
        records: [
          { id: 'rec.old', content: '旧的一条', shu: 3, source_id: 'src.001', tags: ['鸟'], date: '2026-11-01' },
          {
            id: 'rec.new',
            content: '窗外三只麻雀',
            shu: 21,
            source_id: 'src.001',
            tags: ['鸟', '窗外'],
            symbols: ['马'],
            guas: ['坎'],
            date: '2026-11-20 07:45',
          },
          { content: '', shu: 1 },
        ],
        sources: [{ id: 'src.001', text: '福术平码 03' }],
      }),
    );
    const saved = join(home, 'exported.json');

    const host = await startHost({ dataHome: home });
    try {
      await waitFor(host, "return document.querySelector('.rtable') !== null");
      await host.execute(
        "[...document.querySelectorAll('.pc__navitem')].find((b) => b.textContent === '设置').click(); return true;",
      );
      await waitFor(host, "return document.querySelector('.settings__link') !== null");
      await host.execute(
        "[...document.querySelectorAll('.settings__row')].find((r) => r.textContent.startsWith('导入')).querySelector('button').click(); return true;",
      );
      await waitFor(host, 'return document.querySelector(\'[role=dialog][aria-label="导入记录"] .import__choose\') !== null');
      await host.click('.import__choose');
      // Characters outside the keyboard map are typed through a remapped key; too
      // fast, and the X server drops some of them.
      await answerDialog('选择导入文件', [
        ['key', 'ctrl+l'],
        ['type', '--delay', '120', picked],
        ['key', 'Return'],
      ]);
      await waitFor(host, "return document.querySelector('.import__title')?.textContent === '检查结果'");
      expect(await host.execute("return document.querySelector('.import__filename').textContent")).toBe('导入 文件.json');
      expect(await host.execute("return document.querySelector('.import__summary').textContent")).toBe(
        '共 3 条：可用 2 条，有问题 1 处。',
      );
      await host.click('.import__go');
      await waitFor(host, "return document.querySelector('.import__title')?.textContent === '导入完成'");
      expect(await host.execute("return document.querySelector('.import__summary').textContent")).toBe(
        '新增 1 条 · 更新 0 条 · 未变 1 条 · 保留原有 1 条（导入后共 2 条）。',
      );
      // 看记录 closes the overlay and shows the records, reloaded.
      await host.execute(
        "[...document.querySelectorAll('.import__go')].find((b) => b.textContent === '看记录').click(); return true;",
      );
      await waitFor(
        host,
        "return document.querySelector('[role=dialog]') === null && document.querySelectorAll('.rtable__open').length === 2",
      );
      expect(await host.execute("return [...document.querySelectorAll('.rtable__open')].map((b) => b.textContent)")).toEqual([
        '窗外三只麻雀',
        '旧的一条',
      ]);

      await host.click('.pc__export');
      await answerDialog('导出记录', [
        ['key', 'ctrl+a'],
        ['type', '--delay', '20', saved],
        ['key', 'Return'],
      ]);
      const line = (await waitFor(host, "const m = document.querySelector('.pc__message'); return m && m.textContent")) as string;
      expect(line).toMatch(/^已导出 kq-almanac-\d{8}-\d{4}\.json$/);
      await host.screenshot(join(repo, 'test-artifacts', 'exchange-host-done.png'));
    } finally {
      await host.close();
    }

    const onDisk = JSON.parse(readFileSync(join(folder, 'store.json'), 'utf8'));
    const added = onDisk.records.find((r: { id: string }) => r.id === 'rec.new');
    expect(added).toMatchObject({
      shu: 21,
      source: '福术平码 03',
      occurred_at: '2026-11-19T23:45:00.000Z',
      occurred_precision: 'minute',
      symbol_ids: ['sym.028'],
      gua_ids: ['ba.kan'],
    });

    const cliOut = join(home, 'cli.json');
    const run = spawnSync(cli, ['export', '--data-dir', folder, '-o', cliOut], { encoding: 'utf8', env: process.env });
    expect(run.status).toBe(0);
    const fromWindow = readFileSync(saved, 'utf8');
    const fromCli = readFileSync(cliOut, 'utf8');
    const stamp = (text: string) => text.replace(/"exported_at": "[^"]*"/, '"exported_at": ""');
    expect(stamp(fromWindow)).toBe(stamp(fromCli));
    expect(JSON.parse(fromWindow).records).toHaveLength(2);
  });
});
