// The first start of the shipped build, which installs the 1189 built-in
// records and merges the four built-in predictions before the first frame,
// against a later start of the same empty installation (its markers set) in
// the same run: in Chromium (browser database) and inside the real host window
// (one store.json write). Figures only; medians from navigation start.
//   npx vitest bench --run --config bench/vitest.bench.config.ts bench/seeding.bench.ts      (from ui/, after npm run build)
// The host part needs build/host/veydra-automation (or VEYDRA_AUTOMATION_HOST) and a display:
//   xvfb-run -a dbus-run-session -- npx vitest bench --run --config bench/vitest.bench.config.ts bench/seeding.bench.ts
import { existsSync, mkdtempSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { afterAll, bench, describe } from 'vitest';
import { startDrivenHost } from '../../host/testing/driven_host.mjs';
import { openApp, seedingDoneMarkers } from '../e2e/harness';

interface Marks {
  storeReady: number;
  frame: number;
}
const seen = new Map<string, Marks[]>();
const notes: string[] = [];
const homes: string[] = [];
const note = (label: string, marks: Marks) => seen.set(label, [...(seen.get(label) ?? []), marks]);
const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

afterAll(() => {
  console.log('first start with seeding vs a later start of the same empty installation, medians (ms)');
  const frames = new Map<string, number>();
  for (const [label, runs] of seen) {
    const frame = median(runs.map((r) => r.frame));
    frames.set(label, frame);
    console.log(
      `  ${label.padEnd(34)} store loaded ${median(runs.map((r) => r.storeReady))
        .toFixed(0)
        .padStart(5)}, frame ${frame.toFixed(0).padStart(5)}  (${runs.length} runs)`,
    );
  }
  for (const where of ['Chromium', 'host']) {
    const first = frames.get(`${where}: first start`);
    const later = frames.get(`${where}: later start`);
    if (first !== undefined && later !== undefined)
      console.log(
        `  ${where}: seeding adds ${(first - later).toFixed(0)} ms to the first frame (ratio ${(first / later).toFixed(2)})`,
      );
  }
  for (const line of notes) console.log(line);
  for (const h of homes) rmSync(h, { recursive: true, force: true });
});

const readMarks = () => ({
  storeReady: performance.getEntriesByName('veydra:store-ready')[0]?.startTime ?? NaN,
  frame: performance.getEntriesByName('veydra:frame')[0]?.startTime ?? NaN,
});

async function browserStart(label: string, firstStart: boolean): Promise<void> {
  const app = await openApp({ firstStart });
  try {
    await app.page.waitForFunction(() => performance.getEntriesByName('veydra:frame').length > 0);
    note(label, await app.page.evaluate(readMarks));
  } finally {
    await app.close();
  }
}

describe('Chromium', () => {
  bench('first start of a fresh profile', () => browserStart('Chromium: first start', true), {
    iterations: 7,
    time: 0,
    warmupIterations: 1,
  });
  bench('later start (markers set)', () => browserStart('Chromium: later start', false), {
    iterations: 7,
    time: 0,
    warmupIterations: 1,
  });
});

const binary = resolve(process.env.VEYDRA_AUTOMATION_HOST ?? '../build/host/veydra-automation');
const hostMarks = `
  const done = arguments[arguments.length - 1];
  const poll = () => {
    const frame = performance.getEntriesByName('veydra:frame')[0];
    if (!frame) return setTimeout(poll, 10);
    done({ storeReady: performance.getEntriesByName('veydra:store-ready')[0]?.startTime ?? NaN, frame: frame.startTime });
  };
  poll();`;

async function hostStart(label: string, firstStart: boolean): Promise<void> {
  // A new data folder every time: each run is a fresh installation.
  const home = mkdtempSync(join(tmpdir(), 'veydra-seed-bench-'));
  homes.push(home);
  const host = await startDrivenHost({
    binary,
    dataHome: home,
    localStorage: firstStart ? undefined : await seedingDoneMarkers(),
  });
  try {
    note(label, (await host.executeAsync(hostMarks)) as Marks);
  } finally {
    await host.close();
  }
  const store = join(home, 'com.orvane.veydra', 'store.json');
  if (firstStart && notes.length === 0 && existsSync(store))
    notes.push(`  host: the first start wrote store.json once, ${(statSync(store).size / 1e3).toFixed(0)} kB`);
}

if (existsSync(binary) && process.env.DISPLAY) {
  describe('inside the host', () => {
    bench('first start of a fresh data folder', () => hostStart('host: first start', true), {
      iterations: 5,
      time: 0,
      warmupIterations: 1,
    });
    bench('later start (markers set)', () => hostStart('host: later start', false), {
      iterations: 5,
      time: 0,
      warmupIterations: 1,
    });
  });
} else {
  notes.push(`  host: not measured (needs a display and the automation build at ${binary}, or VEYDRA_AUTOMATION_HOST)`);
}
