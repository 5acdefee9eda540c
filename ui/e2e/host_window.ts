// Shared set-up for tests inside the real host window: the automation build
// driven by WebKitWebDriver, a virtual display when there is none, and a
// throw-away data folder. Tests skip when the automation build is absent.
import { spawn, spawnSync, type ChildProcess } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterAll, beforeAll } from 'vitest';
import { startDrivenHost, type DrivenHost } from '../../host/testing/driven_host.mjs';
import { seedingDoneMarkers } from './harness';

const repo = resolve(fileURLToPath(new URL('../..', import.meta.url)));
export const automationHost = process.env.VEYDRA_AUTOMATION_HOST ?? join(repo, 'build/host/veydra-automation');
export const canRunHost = existsSync(automationHost) && existsSync('/usr/bin/WebKitWebDriver');

/** A fresh XDG data home for this file, and a virtual display while it runs. */
export function useHostWindow(prefix: string): { home: string } {
  let display: ChildProcess | null = null;
  const home = mkdtempSync(join(tmpdir(), prefix));
  beforeAll(async () => {
    if (!canRunHost || process.env.DISPLAY) return;
    const n = 90 + Math.floor(Math.random() * 400);
    display = spawn('Xvfb', [`:${n}`, '-screen', '0', '1280x900x24', '-nolisten', 'tcp'], { stdio: 'ignore' });
    for (let i = 0; i < 100 && !existsSync(`/tmp/.X11-unix/X${n}`); i++) await new Promise((r) => setTimeout(r, 50));
    process.env.DISPLAY = `:${n}`;
  });
  afterAll(() => {
    display?.kill('SIGTERM');
    rmSync(home, { recursive: true, force: true });
  });
  return { home };
}

export interface HostStart {
  dataHome: string;
  url?: string;
  /** A web profile that never ran this build, so start-up seeds; by default its markers say it already did. */
  firstStart?: boolean;
}

/** The automation host over `dataHome`, its web profile holding the seeding markers unless `firstStart`. */
export async function startHost({ dataHome, url, firstStart }: HostStart): Promise<DrivenHost> {
  const localStorage = firstStart ? undefined : await seedingDoneMarkers();
  return startDrivenHost({ binary: automationHost, dataHome, ...(url ? { url } : {}), localStorage });
}

/** Runs `script` in the page until it answers something truthy. */
export async function waitFor(host: DrivenHost, script: string, tries = 200): Promise<unknown> {
  for (let i = 0; i < tries; i++) {
    const v = await host.execute(script);
    if (v) return v;
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error(`gave up waiting for: ${script}`);
}

export const canDriveDialogs = spawnSync('which', ['xdotool']).status === 0;

const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));
const xdotool = (...args: string[]) => spawnSync('xdotool', args, { encoding: 'utf8' }).stdout.trim();

/** Answers the native dialog titled `title` with keys (xdotool argument lists), as a person would. */
export async function answerDialog(title: string, keys: string[][]): Promise<void> {
  let ids: string[] = [];
  for (let i = 0; i < 200 && ids.length === 0; i++) {
    ids = xdotool('search', '--onlyvisible', '--name', `^${title}$`).split('\n').filter(Boolean);
    if (ids.length === 0) await sleep(100);
  }
  if (ids.length !== 1) throw new Error(`no dialog titled ${title}`);
  await sleep(1500); // the chooser takes keys only once it is drawn
  xdotool('windowfocus', ids[0]);
  for (const k of keys) {
    xdotool(...k);
    await sleep(400);
  }
}
