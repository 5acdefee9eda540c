// The record screens in Debian's Chromium with 20,000 records (mixed sources,
// contents of 20–120 characters) behind a stand-in host bridge: first render of
// the list and of the workbench, one build of the record index, the time of a
// keystroke in the search field (median and 95th percentile over a typed
// sequence, from the input event to the rendered answer), and the peak memory
// of the page's renderer process. Build the interface first (npm run build -w ui).
//   npx vitest bench --run --config bench/vitest.bench.config.ts bench/search.bench.ts   (from ui/)
import { readdirSync, readFileSync } from 'node:fs';
import { afterAll, bench, describe } from 'vitest';
import type { Page } from 'playwright-core';
import { openApp } from '../e2e/harness';
import { mixedStore, typedQueries as typed } from './records';

const figures: Record<string, number[]> = {};
const note = (name: string, value: number) => (figures[name] ??= []).push(value);

async function open(hash: string, text: string, selector: string) {
  const app = await openApp({
    hash,
    waitFor: false,
    beforeLoad: async (page) => {
      await page.route('**/__bench/store.json', (route) => route.fulfill({ body: text, contentType: 'application/json' }));
      await page.addInitScript(() => {
        (window as unknown as { __veydraHost: unknown }).__veydraHost = {
          raw: async (command: string) => (command === 'load_store' ? (await fetch('/__bench/store.json')).text() : null),
          invoke(command: string, args: never) {
            return (this as unknown as { raw: (c: string, a: unknown) => Promise<unknown> }).raw(command, args).then(
              (value: unknown) => ({ ok: true, value }),
              (e: unknown) => ({ ok: false, error: String((e as Error)?.message ?? e) }),
            );
          },
        };
      });
    },
  });
  await app.page.waitForFunction((s) => document.querySelector(s) !== null, selector, { polling: 'raf' });
  const rendered = await app.page.evaluate(() => performance.now());
  const index = await app.page.evaluate(() => performance.getEntriesByName('veydra:record-index')[0]?.duration ?? NaN);
  return { app, rendered, index };
}

// One keystroke: the field's value set as typing sets it, then the time until
// React has rendered the answer (a macrotask after the input event).
async function keystroke(page: Page, value: string): Promise<number> {
  return page.evaluate(async (v) => {
    const input = document.querySelector<HTMLInputElement>('.sheet__field input')!;
    const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!;
    const t0 = performance.now();
    setter.call(input, v);
    input.dispatchEvent(new Event('input', { bubbles: true }));
    await new Promise<void>((r) => {
      const ch = new MessageChannel();
      ch.port1.onmessage = () => r();
      ch.port2.postMessage(0);
    });
    return performance.now() - t0;
  }, value);
}

// Peak resident memory (VmHWM) of the renderer processes this run started.
function rendererPeakKb(): number {
  const parent = new Map<number, number>();
  const renderers: number[] = [];
  for (const d of readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const stat = readFileSync(`/proc/${d}/stat`, 'utf8');
      parent.set(Number(d), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
      if (readFileSync(`/proc/${d}/cmdline`, 'utf8').includes('--type=renderer')) renderers.push(Number(d));
    } catch {
      /* gone meanwhile */
    }
  }
  const mine = (pid: number) => {
    for (let p = pid, n = 0; p > 1 && n < 20; p = parent.get(p) ?? 0, n++) if (p === process.pid) return true;
    return false;
  };
  let peak = 0;
  for (const pid of renderers.filter(mine)) {
    const m = /VmHWM:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, 'utf8'));
    if (m) peak = Math.max(peak, Number(m[1]));
  }
  return peak;
}

const stats = (xs: number[]) => {
  const s = [...xs].sort((a, b) => a - b);
  return { p50: s[Math.floor(s.length / 2)], p95: s[Math.min(s.length - 1, Math.floor(s.length * 0.95))] };
};

afterAll(() => {
  console.log('record screens in Chromium, 20,000 records (ms)');
  for (const [name, xs] of Object.entries(figures)) {
    const { p50, p95 } = stats(xs);
    const unit = name.includes('memory') ? ' MiB' : ' ms';
    console.log(`  ${name.padEnd(34)} median ${p50.toFixed(2)}${unit}, p95 ${p95.toFixed(2)}${unit}  (${xs.length} samples)`);
  }
  const k = figures['keystroke, list'];
  if (k) console.log(`  keystroke median against the 8 ms goal: ${(stats(k).p50 / 8).toFixed(2)}×`);
});

describe('20,000 records', () => {
  const text = mixedStore(20_000);
  bench(
    'list: first render and keystrokes',
    async () => {
      const { app, rendered, index } = await open('#/', text, '.numsection');
      try {
        note('first render, list', rendered);
        note('record index build (list)', index);
        await app.page.getByRole('button', { name: '打开号码搜索' }).click();
        for (const q of typed) note('keystroke, list', await keystroke(app.page, q));
        note('renderer peak memory', rendererPeakKb() / 1024);
      } finally {
        await app.close();
      }
    },
    { iterations: 3, time: 0, warmupIterations: 1 },
  );
  bench(
    'workbench: first render and keystrokes',
    async () => {
      const { app, rendered, index } = await open('#/pc', text, '.rtable');
      try {
        note('first render, workbench', rendered);
        note('record index build (workbench)', index);
        await app.page.getByRole('button', { name: '打开号码搜索' }).click();
        for (const q of typed) note('keystroke, workbench', await keystroke(app.page, q));
      } finally {
        await app.close();
      }
    },
    { iterations: 3, time: 0, warmupIterations: 1 },
  );
});
