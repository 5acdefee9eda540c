// The desktop store in the real host window (the automation build driven by
// WebKitWebDriver): the interface opens on the workbench, a record saved from
// the form lands in store.json, and it is there again after a restart.
// Starts its own virtual display when there is none.
import { spawn, type ChildProcess } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startDrivenHost, type DrivenHost } from '../../host/testing/driven_host.mjs';

const repo = resolve(fileURLToPath(new URL('../..', import.meta.url)));
const binary = process.env.VEYDRA_AUTOMATION_HOST ?? join(repo, 'build/host/veydra-automation');
const canRun = existsSync(binary) && existsSync('/usr/bin/WebKitWebDriver');

let display: ChildProcess | null = null;
const home = mkdtempSync(join(tmpdir(), 'veydra-host-store-'));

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

const frameShown = `
  const done = arguments[arguments.length - 1];
  const poll = () => performance.getEntriesByName('veydra:frame').length ? done(location.hash) : setTimeout(poll, 20);
  poll();`;

async function waitFor(host: DrivenHost, script: string, tries = 100): Promise<unknown> {
  for (let i = 0; i < tries; i++) {
    const v = await host.execute(script);
    if (v) return v;
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error(`gave up waiting for: ${script}`);
}

describe.skipIf(!canRun)('inside the host', () => {
  it('opens on #/pc, saves a record into store.json and finds it after a restart', async () => {
    const storeFile = join(home, 'com.orvane.veydra', 'store.json');
    let id = '';
    const first = await startDrivenHost({ binary, dataHome: home });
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

    const second = await startDrivenHost({ binary, dataHome: home, url: `veydra://app/index.html#/r/${encodeURIComponent(id)}` });
    try {
      await second.executeAsync(frameShown);
      await waitFor(second, "return document.body.innerText.includes('两只白鹭鸟飞向三位')");
    } finally {
      await second.close();
    }
  });
});
