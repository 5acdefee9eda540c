// Start-up inside the real host window (the automation build under
// WebKitWebDriver) with a store.json of 1,000 or 20,000 records: time from
// navigation to the first paint, to the store loaded through the host's
// load_store, and to the application frame. Needs a display:
//   xvfb-run -a dbus-run-session -- npx vitest bench --run --config bench/vitest.bench.config.ts bench/host_startup.bench.ts
// with VEYDRA_AUTOMATION_HOST pointing at build/host/veydra-automation (built after `npm run build -w ui`).
import { closeSync, existsSync, fsyncSync, mkdirSync, mkdtempSync, openSync, renameSync, rmSync, writeFileSync, writeSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { afterAll, bench, describe } from 'vitest';
import { startDrivenHost } from '../../host/testing/driven_host.mjs';
import { benchStoreText } from './records';

const binary = resolve(process.env.VEYDRA_AUTOMATION_HOST ?? '../build/host/veydra-automation');
// vitest bench reports a failing bench only as missing figures; say why up front.
if (!existsSync(binary)) throw new Error(`no host automation build at ${binary} (set VEYDRA_AUTOMATION_HOST)`);

interface Marks {
  paint: number;
  storeReady: number;
  frame: number;
  hash: string;
}
const seen = new Map<number, Marks[]>();
const homes: string[] = [];
const saves: string[] = [];
afterAll(() => {
  console.log('start-up inside the host, medians from navigation start (ms)');
  for (const [count, runs] of seen) {
    const m = (k: 'paint' | 'storeReady' | 'frame') => {
      // A run the page reports no paint for comes back as null.
      const xs = runs.map((r) => r[k]).filter((x): x is number => typeof x === 'number' && !Number.isNaN(x));
      return xs.length ? [...xs].sort((a, b) => a - b)[xs.length >> 1].toFixed(0) : '—';
    };
    console.log(`  ${String(count).padStart(6)} records: first paint ${m('paint')}, store loaded ${m('storeReady')}, frame ${m('frame')}  (${runs.length} runs, opened on ${runs[0].hash})`);
  }
  for (const line of saves) console.log(line);
  for (const h of homes) rmSync(h, { recursive: true, force: true });
});

// In the page: the host's save_store of the whole document, as the desktop
// store sends it after a change, timed over a run of saves.
const timeSaves = `
  const done = arguments[arguments.length - 1];
  (async () => {
    const host = window.__veydraHost;
    const text = (await host.invoke('load_store', {})).value;
    await host.invoke('save_store', { json: text });
    const t = performance.now();
    for (let i = 0; i < 5; i++) await host.invoke('save_store', { json: text });
    return (performance.now() - t) / 5;
  })().then(done, (e) => done(String(e && e.message)));`;

function plainWriteMs(file: string, bytes: Buffer): number {
  const t = performance.now();
  for (let i = 0; i < 5; i++) {
    const fd = openSync(file + '.tmp', 'w');
    writeSync(fd, bytes);
    fsyncSync(fd);
    closeSync(fd);
    renameSync(file + '.tmp', file);
  }
  return (performance.now() - t) / 5;
}

const readMarks = `
  const done = arguments[arguments.length - 1];
  const poll = () => {
    const frame = performance.getEntriesByName('veydra:frame')[0];
    if (!frame) return setTimeout(poll, 10);
    const paint = performance.getEntriesByType('paint').find((p) => p.name === 'first-contentful-paint');
    done({ paint: paint ? paint.startTime : NaN, storeReady: performance.getEntriesByName('veydra:store-ready')[0]?.startTime ?? NaN,
           frame: frame.startTime, hash: location.hash });
  };
  poll();`;

for (const count of [1_000, 20_000]) {
  describe(`${count} records`, () => {
    const home = mkdtempSync(join(tmpdir(), 'veydra-host-bench-'));
    homes.push(home);
    mkdirSync(join(home, 'com.orvane.veydra'), { recursive: true });
    writeFileSync(join(home, 'com.orvane.veydra', 'store.json'), benchStoreText(count));
    bench(
      `host start-up to frame (${count})`,
      async () => {
        const host = await startDrivenHost({ binary, dataHome: home });
        try {
          const marks = (await host.executeAsync(readMarks)) as Marks;
          seen.set(count, [...(seen.get(count) ?? []), marks]);
        } finally {
          await host.close();
        }
      },
      { iterations: 5, time: 0, warmupIterations: 1 },
    );
    bench(
      `host save_store of the whole document (${count})`,
      async () => {
        const host = await startDrivenHost({ binary, dataHome: home });
        try {
          const saveMs = (await host.executeAsync(timeSaves)) as number | string;
          if (typeof saveMs === 'string') throw new Error(saveMs);
          const bytes = Buffer.from(benchStoreText(count), 'utf8');
          const plain = plainWriteMs(join(home, 'plain.json'), bytes);
          saves.push(`  ${String(count).padStart(6)} records (${(bytes.length / 1e6).toFixed(1)} MB): save_store through the bridge ${saveMs.toFixed(1)} ms, plain write + flush + rename ${plain.toFixed(1)} ms, ratio ${(saveMs / plain).toFixed(2)}`);
        } finally {
          await host.close();
        }
      },
      { iterations: 1, time: 0, warmupIterations: 0 },
    );
  });
}
