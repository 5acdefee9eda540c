// The workbench flow inside the real host window (the automation build driven
// by WebKitWebDriver): add a record in the compose overlay, find it, open it in
// the drawer and delete it; store.json keeps the tombstone. Starts its own
// virtual display when there is none; skipped without the automation build.
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { row, storeDocument } from './records_fixture';
import { startHost, canRunHost as canRun, useHostWindow, waitFor } from './host_window';

const { home } = useHostWindow('veydra-records-host-');

describe.skipIf(!canRun)('workbench inside the host', () => {
  it('adds, searches, opens in the drawer and deletes', async () => {
    const folder = join(home, 'com.orvane.veydra');
    mkdirSync(folder, { recursive: true });
    writeFileSync(
      join(folder, 'store.json'),
      storeDocument([row({ id: 'rec.old', shu: 3, content: '旧的一条', source: '福术平码 03' })]),
    );
    const host = await startHost({ dataHome: home });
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
