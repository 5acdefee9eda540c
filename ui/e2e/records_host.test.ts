// The workbench flow inside the real host window (the automation build driven
// by WebKitWebDriver): add a record in the compose overlay, find it, open it in
// the drawer and delete it; store.json keeps the tombstone. Starts its own
// virtual display when there is none; skipped without the automation build.
import { spawn, type ChildProcess } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startDrivenHost, type DrivenHost } from '../../host/testing/driven_host.mjs';
import { row, storeDocument } from './records_fixture';

const repo = resolve(fileURLToPath(new URL('../..', import.meta.url)));
const binary = process.env.VEYDRA_AUTOMATION_HOST ?? join(repo, 'build/host/veydra-automation');
const canRun = existsSync(binary) && existsSync('/usr/bin/WebKitWebDriver');

let display: ChildProcess | null = null;
const home = mkdtempSync(join(tmpdir(), 'veydra-records-host-'));

beforeAll(async () => {
  if (!canRun || process.env.DISPLAY) return;
  const n = 90 + Math.floor(Math.random() * 400);
  display = spawn('Xvfb', [`:${n}`, '-screen', '0', '1280x900x24', '-nolisten', 'tcp'], { stdio: 'ignore' });
  for (let i = 0; i < 100 && !existsSync(`/tmp/.X11-unix/X${n}`); i++) await new Promise((r) => setTimeout(r, 50));
  process.env.DISPLAY = `:${n}`;
});
afterAll(() => {
  display?.kill('SIGTERM');
  rmSync(home, { recursive: true, force: true });
});

async function waitFor(host: DrivenHost, script: string, tries = 200): Promise<unknown> {
  for (let i = 0; i < tries; i++) {
    const v = await host.execute(script);
    if (v) return v;
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error(`gave up waiting for: ${script}`);
}

describe.skipIf(!canRun)('workbench inside the host', () => {
  it('adds, searches, opens in the drawer and deletes', async () => {
    const folder = join(home, 'com.orvane.veydra');
    mkdirSync(folder, { recursive: true });
    writeFileSync(
      join(folder, 'store.json'),
      storeDocument([row({ id: 'rec.old', shu: 3, content: '旧的一条', source: '福术平码 03' })]),
    );
    const host = await startDrivenHost({ binary, dataHome: home });
    try {
      await waitFor(host, "return document.querySelector('.rtable') !== null");
      expect(await host.execute("return document.querySelector('.pc__title').textContent")).toBe('Veydra · 桌面版');
      await host.click('button.roundbtn[aria-label="新增记录"]');
      await waitFor(host, "return document.querySelector('.pc__dialog textarea') !== null");
      await host.type('.pc__dialog textarea', '门口两只喜鹊');
      await host.type('#compose-number', '12');
      await host.click('.pc__dialog button[type="submit"]');
      await waitFor(host, "return document.querySelector('.pc__drawernum')?.textContent === '12'");

      await host.click('.searchbar__opener');
      await host.type('.sheet__field input', '喜鹊');
      await host.click('.sheet__actions .btn--primary');
      expect(await host.execute("return document.querySelectorAll('.rtable tbody tr').length")).toBe(1);
      await host.click('.rtable__open');
      await waitFor(host, "return document.querySelector('.pc__drawer .detail__content')?.textContent === '门口两只喜鹊'");
      await host.click('.pc__drawer .btn--danger');
      await waitFor(host, "return document.querySelector('.dialog') !== null");
      await host.click('.dialog__actions .btn--danger');
      await waitFor(host, "return document.querySelector('.pc__message')?.textContent === '已删除 1 条（墓碑）'");
    } finally {
      await host.close();
    }
    const onDisk = JSON.parse(readFileSync(join(folder, 'store.json'), 'utf8'));
    const added = onDisk.records.find((r: { content: string }) => r.content === '门口两只喜鹊');
    expect(added?.shu).toBe(12);
    expect(added?.source).toBe('澳术平码 12');
    expect(added?.deleted_at).toBeTruthy();
    expect(onDisk.records.find((r: { id: string }) => r.id === 'rec.old')?.deleted_at).toBeNull();
  });
});
