// The desktop store in the real host window (the automation build driven by
// WebKitWebDriver): the interface opens on the workbench, a record saved from
// the form lands in store.json, and it is there again after a restart.
// Starts its own virtual display when there is none.
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { startHost, canRunHost as canRun, useHostWindow, waitFor } from './host_window';

const { home } = useHostWindow('veydra-host-store-');

const frameShown = `
  const done = arguments[arguments.length - 1];
  const poll = () => performance.getEntriesByName('veydra:frame').length ? done(location.hash) : setTimeout(poll, 20);
  poll();`;

describe.skipIf(!canRun)('inside the host', () => {
  it('opens on #/pc, saves a record into store.json and finds it after a restart', async () => {
    const storeFile = join(home, 'com.orvane.veydra', 'store.json');
    let id = '';
    const first = await startHost({ dataHome: home });
    try {
      expect(await first.executeAsync(frameShown)).toBe('#/pc');
      expect(existsSync(storeFile)).toBe(false);
      await first.execute("location.hash = '#/new?number=5'");
      await waitFor(first, "return document.querySelector('.compose textarea') !== null");
      await first.type('.compose textarea', '两只白鹭鸟飞向三位');
      await first.click('.compose button[type="submit"]');
      const hash = (await waitFor(first, "return location.hash.startsWith('#/r/') && location.hash")) as string;
      id = decodeURIComponent(hash.slice('#/r/'.length));
      expect(id).toMatch(/^rec\./);
    } finally {
      await first.close();
    }
    const onDisk = JSON.parse(readFileSync(storeFile, 'utf8'));
    expect(onDisk.format).toBe('kq-almanac-store');
    expect(onDisk.records.find((r: { id: string }) => r.id === id)?.content).toBe('两只白鹭鸟飞向三位');

    const second = await startHost({ dataHome: home, url: `veydra://app/index.html#/r/${encodeURIComponent(id)}` });
    try {
      await second.executeAsync(frameShown);
      await waitFor(second, "return document.body.innerText.includes('两只白鹭鸟飞向三位')");
    } finally {
      await second.close();
    }
  });
});
