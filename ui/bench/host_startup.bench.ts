// Start-up inside the real host window (the automation build under
// WebKitWebDriver) with a store.json of 1,000 or 20,000 records: time from
// navigation to the first paint, to the store loaded through the host's
// load_store, to the application frame and to the first record rows drawn; the profile's seeding is behind it,
// so the measured store is the one written here. Needs a display:
//   xvfb-run -a dbus-run-session -- npx vitest bench --run --config bench/vitest.bench.config.ts bench/host_startup.bench.ts
// with VEYDRA_AUTOMATION_HOST pointing at build/host/veydra-automation (built after `npm run build -w ui`).
import { execSync } from 'node:child_process';
import {
  closeSync,
  existsSync,
  readFileSync,
  fsyncSync,
  mkdirSync,
  mkdtempSync,
  openSync,
  renameSync,
  rmSync,
  writeFileSync,
  writeSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { afterAll, bench, describe } from 'vitest';
import { startDrivenHost } from '../../host/testing/driven_host.mjs';
import { seedingDoneMarkers } from '../e2e/harness';
import { benchStoreText } from './records';

const binary = resolve(process.env.VEYDRA_AUTOMATION_HOST ?? '../build/host/veydra-automation');
// vitest bench reports a failing bench only as missing figures; say why up front.
if (!existsSync(binary)) throw new Error(`no host automation build at ${binary} (set VEYDRA_AUTOMATION_HOST)`);

interface Marks {
  paint: number;
  storeReady: number;
  frame: number;
  firstRows: number;
  hash: string;
}
const seen = new Map<number, Marks[]>();
const homes: string[] = [];
const saves: string[] = [];
const peaks: string[] = [];

// The largest resident size so far (VmHWM, in MB) of each running process
// whose command line matches `pattern`, summed.
function peakResidentMb(pattern: string): number {
  let total = 0;
  let pids: string;
  try {
    pids = execSync(`pgrep -f ${pattern}`, { encoding: 'utf8' });
  } catch {
    return NaN;
  }
  for (const pid of pids.split('\n').filter(Boolean)) {
    try {
      const m = /VmHWM:\s+(\d+) kB/.exec(readFileSync(`/proc/${pid}/status`, 'utf8'));
      if (m) total += Number(m[1]) / 1024;
    } catch {
      // ended meanwhile
    }
  }
  return total;
}
afterAll(() => {
  console.log('start-up inside the host, medians from navigation start (ms)');
  for (const [count, runs] of seen) {
    const m = (k: 'paint' | 'storeReady' | 'frame' | 'firstRows') => {
      // A run the page reports no paint for comes back as null.
      const xs = runs.map((r) => r[k]).filter((x): x is number => typeof x === 'number' && !Number.isNaN(x));
      return xs.length ? [...xs].sort((a, b) => a - b)[xs.length >> 1].toFixed(0) : '—';
    };
    console.log(
      `  ${String(count).padStart(6)} records: first paint ${m('paint')}, store loaded ${m('storeReady')}, frame ${m('frame')}, first rows ${m('firstRows')}  (${runs.length} runs, opened on ${runs[0].hash})`,
    );
  }
  for (const line of saves) console.log(line);
  for (const line of peaks) console.log(line);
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
  // The first rows are polled for: no script of the test runs before the page's own.
  let firstRows = NaN;
  const poll = () => {
    if (Number.isNaN(firstRows) && document.querySelector('.rtable__row')) firstRows = performance.now();
    const frame = performance.getEntriesByName('veydra:frame')[0];
    // Rows that take longer than this after the frame are left out of the figures.
    const waiting = frame && Number.isNaN(firstRows) && performance.now() - frame.startTime < 20000;
    if (!frame || waiting) return setTimeout(poll, 5);
    const paint = performance.getEntriesByType('paint').find((p) => p.name === 'first-contentful-paint');
    done({ paint: paint ? paint.startTime : NaN, storeReady: performance.getEntriesByName('veydra:store-ready')[0]?.startTime ?? NaN,
           frame: frame.startTime, firstRows, hash: location.hash });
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
        const host = await startDrivenHost({ binary, dataHome: home, localStorage: await seedingDoneMarkers() });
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
        const host = await startDrivenHost({ binary, dataHome: home, localStorage: await seedingDoneMarkers() });
        try {
          const saveMs = (await host.executeAsync(timeSaves)) as number | string;
          if (typeof saveMs === 'string') throw new Error(saveMs);
          const bytes = Buffer.from(benchStoreText(count), 'utf8');
          const plain = plainWriteMs(join(home, 'plain.json'), bytes);
          saves.push(
            `  ${String(count).padStart(6)} records (${(bytes.length / 1e6).toFixed(1)} MB): save_store through the bridge ${saveMs.toFixed(1)} ms, plain write + flush + rename ${plain.toFixed(1)} ms, ratio ${(saveMs / plain).toFixed(2)}`,
          );
        } finally {
          await host.close();
        }
      },
      { iterations: 1, time: 0, warmupIterations: 0 },
    );
  });
}

// A store of about 200 MB: the waiting card instead of a blank window, and
// the peak memory of the host and of the web process while it opens.
describe('a store of about 200 MB', () => {
  const count = 405_285;
  const home = mkdtempSync(join(tmpdir(), 'veydra-host-bench-'));
  homes.push(home);
  mkdirSync(join(home, 'com.orvane.veydra'), { recursive: true });
  const text = benchStoreText(count);
  writeFileSync(join(home, 'com.orvane.veydra', 'store.json'), text);
  bench(
    `host start-up with ${count} records`,
    async () => {
      const host = await startDrivenHost({ binary, dataHome: home, localStorage: await seedingDoneMarkers() });
      const opened = performance.now();
      try {
        const waiting = await host.execute(
          "return document.querySelector('.storage-error--waiting') !== null || performance.getEntriesByName('veydra:frame').length > 0",
        );
        // Polled from here: the page may be busy longer than a script may wait.
        let shown = '';
        while (performance.now() - opened < 180_000) {
          shown = String(
            await host.execute(
              "return performance.getEntriesByName('veydra:frame').length ? 'frame' : (document.querySelector('.storage-error__detail')?.textContent ?? '')",
            ),
          );
          if (shown) break;
          await new Promise((r) => setTimeout(r, 250));
        }
        if (shown !== 'frame') throw new Error(`no frame: ${shown || 'still waiting'}`);
        const marks = (await host.executeAsync(readMarks)) as Marks;
        const hostMb = peakResidentMb('veydra-automation');
        const webMb = peakResidentMb('WebKitWebProcess');
        peaks.push(
          `  ${count} records (${(Buffer.byteLength(text) / 1e6).toFixed(0)} MB): store loaded ${marks.storeReady.toFixed(0)} ms, frame ${marks.frame.toFixed(0)} ms, ` +
            `waiting card or frame at the first look: ${waiting}, peak resident host ${hostMb.toFixed(0)} MB, web process ${webMb.toFixed(0)} MB`,
        );
      } catch (e) {
        peaks.push(`  ${count} records: failed after ${(performance.now() - opened).toFixed(0)} ms: ${(e as Error).message}`);
      } finally {
        await host.close();
      }
    },
    { iterations: 1, time: 0, warmupIterations: 0 },
  );
});
