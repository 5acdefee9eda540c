// Start-up of the built interface (ui/dist) in Debian's Chromium with a
// stand-in host bridge whose store file holds 1,000 or 20,000 records: time
// from navigation to the first paint, to the store's data being loaded, and to
// the application frame on screen, to the first record rows drawn, and the JS
// heap still held once they are (after a collection). The store text reaches
// the page the way the host's answer does, as one text (here fetched from the
// loopback server).
// Build the interface first (npm run build -w ui).
import { afterAll, bench, describe } from 'vitest';
import { openApp } from '../e2e/harness';
import { benchStoreText } from './records';

interface Marks {
  paint: number;
  storeReady: number;
  frame: number;
  firstRows: number;
  heapMb: number;
}

const seen = new Map<number, Marks[]>();

async function startOnce(count: number, text: string): Promise<void> {
  const app = await openApp({
    waitFor: '.app',
    beforeLoad: async (page) => {
      await page.route('**/__bench/store.json', (route) => route.fulfill({ body: text, contentType: 'application/json' }));
      await page.addInitScript(firstRowsMark);
      await page.addInitScript(() => {
        (window as unknown as { __veydraHost: unknown }).__veydraHost = {
          raw: async (command: string) => {
            if (command === 'load_store') return (await fetch('/__bench/store.json')).text();
            return null;
          },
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
  try {
    await app.page.waitForFunction(() => performance.getEntriesByName('bench:first-rows').length > 0);
    const marks = await app.page.evaluate(() => ({
      paint: performance.getEntriesByName('first-contentful-paint')[0]?.startTime ?? NaN,
      storeReady: performance.getEntriesByName('veydra:store-ready')[0]?.startTime ?? NaN,
      frame: performance.getEntriesByName('veydra:frame')[0]?.startTime ?? NaN,
      firstRows: performance.getEntriesByName('bench:first-rows')[0]?.startTime ?? NaN,
    }));
    const cdp = await app.context.newCDPSession(app.page);
    await cdp.send('HeapProfiler.collectGarbage');
    const { usedSize } = await cdp.send('Runtime.getHeapUsage');
    seen.set(count, [...(seen.get(count) ?? []), { ...marks, heapMb: usedSize / 1e6 }]);
  } finally {
    await app.close();
  }
}

// In the page before its scripts: a mark when the first record row is drawn
// (the workbench's table, where the page opens).
function firstRowsMark(): void {
  const seen = () => document.querySelector('.rtable__row') !== null;
  const watch = new MutationObserver(() => {
    if (!seen()) return;
    performance.mark('bench:first-rows');
    watch.disconnect();
  });
  watch.observe(document, { childList: true, subtree: true });
}

const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

afterAll(() => {
  console.log('start-up in Chromium, medians from navigation start (ms)');
  for (const [count, runs] of seen) {
    const m = (k: keyof Marks) => median(runs.map((r) => r[k])).toFixed(0);
    console.log(
      `  ${String(count).padStart(6)} records: first paint ${m('paint')}, store loaded ${m('storeReady')}, frame ${m('frame')}, ` +
        `first rows ${m('firstRows')}; JS heap held ${m('heapMb')} MB  (${runs.length} runs)`,
    );
  }
});

for (const count of [1_000, 20_000]) {
  describe(`${count} records`, () => {
    const text = benchStoreText(count);
    bench(`start-up to frame (${count})`, () => startOnce(count, text), { iterations: 7, time: 0, warmupIterations: 1 });
  });
}
