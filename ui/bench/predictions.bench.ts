// The prediction detail in Debian's Chromium with 20,000 records behind a
// stand-in host bridge: one build of the candidate handle when the screen
// opens, the time to open a prediction's detail (the candidates of all seven
// numbers, drawn), and to choose and to clear the record of a number (from
// the click to the rendered answer). Goals: opening under 100 ms, choosing
// within one frame (16.7 ms). Build the interface first (npm run build -w ui).
//   npx vitest bench --run --config bench/vitest.bench.config.ts bench/predictions.bench.ts   (from ui/)
import { afterAll, bench, describe } from 'vitest';
import type { Page } from 'playwright-core';
import { openApp } from '../e2e/harness';
import { benchRow, benchStoreDocument } from './records';

const p2 = (n: number) => String(n).padStart(2, '0');
const types = ['澳术', '香术', '福术', '体术'];

// Mixed sources whose numbers back the record's own number most of the time.
function store(count: number): string {
  let seed = 11;
  const rnd = (n: number) => ((seed = (seed * 1103515245 + 12345) >>> 0) >>> 8) % n;
  const records = [];
  for (let i = 0; i < count; i++) {
    const shu = rnd(49) + 1;
    const kind = rnd(10);
    const type = types[rnd(4)];
    const source =
      kind < 6
        ? `${type}${rnd(2) ? '平码' : '特码'} ${p2(shu)}`
        : kind < 9
          ? `${type === '体术' ? '大乐透' : type} ${Array.from({ length: 7 }, (_, k) => p2(k === i % 7 ? shu : rnd(49) + 1)).join('.')}`
          : null;
    const at = new Date(Date.UTC(2020, 0, 1, 12) + i * 10_800_000).toISOString();
    records.push(
      benchRow({
        id: `rec.${String(100000 + i)}`,
        content: `第 ${i} 条：门口${shu}只鸟从${rnd(9) + 1}位飞来`,
        source,
        shu,
        occurred_at: i % 6 === 0 ? null : at,
        occurred_precision: 'minute',
        created_at: at,
      }),
    );
  }
  return benchStoreDocument(records);
}

const prediction = {
  id: 'pred.bench',
  type: 'aomen',
  flat: [5, 12, 23, 34, 45, 6],
  special: [7],
  created_at: '2026-12-01T06:00:00.000Z',
};
const figures: Record<string, number[]> = {};
const note = (name: string, value: number) => (figures[name] ??= []).push(value);

// Runs `act` in the page and answers the time until `done` holds after a
// rendered frame's macrotask, as a person would see the answer.
async function timed(page: Page, act: string, done: string): Promise<number> {
  return page.evaluate(
    async ({ act, done }) => {
      const t0 = performance.now();
      new Function(act)();
      for (;;) {
        await new Promise<void>((r) => {
          const ch = new MessageChannel();
          ch.port1.onmessage = () => r();
          ch.port2.postMessage(0);
        });
        if (new Function(`return (${done})`)()) return performance.now() - t0;
      }
    },
    { act, done },
  );
}

const stats = (xs: number[]) => {
  const s = [...xs].sort((a, b) => a - b);
  return { p50: s[Math.floor(s.length / 2)], p95: s[Math.min(s.length - 1, Math.floor(s.length * 0.95))] };
};

afterAll(() => {
  console.log('prediction detail in Chromium, 20,000 records');
  for (const [name, xs] of Object.entries(figures)) {
    const { p50, p95 } = stats(xs);
    const unit = name.startsWith('candidates of') ? '' : ' ms';
    console.log(`  ${name.padEnd(34)} median ${p50.toFixed(2)}${unit}, p95 ${p95.toFixed(2)}${unit}  (${xs.length} samples)`);
  }
  const open = figures['open the detail'];
  const choose = figures['choose a record'];
  if (open) console.log(`  opening median against the 100 ms goal: ${(stats(open).p50 / 100).toFixed(2)}×`);
  if (choose) console.log(`  choosing median against one frame (16.7 ms): ${(stats(choose).p50 / 16.7).toFixed(2)}×`);
});

describe('20,000 records', () => {
  const text = store(20_000);
  bench(
    'detail: open, choose, clear',
    async () => {
      const app = await openApp({
        hash: '#/predictions',
        waitFor: false,
        localStorage: { 'kq-almanac.predictions.v1': JSON.stringify([prediction]) },
        beforeLoad: async (page) => {
          await page.route('**/__bench/store.json', (route) => route.fulfill({ body: text, contentType: 'application/json' }));
          await page.addInitScript(() => {
            (window as unknown as { __veydraHost: unknown }).__veydraHost = {
              invoke: async (command: string) => (command === 'load_store' ? (await fetch('/__bench/store.json')).text() : null),
            };
          });
        },
      });
      const { page } = app;
      try {
        await page.waitForFunction(() => performance.getEntriesByName('veydra:prediction-candidates').length > 0);
        note(
          'candidate handle build',
          await page.evaluate(() => performance.getEntriesByName('veydra:prediction-candidates')[0].duration),
        );
        for (let round = 0; round < 10; round++) {
          note(
            'open the detail',
            await timed(
              page,
              "document.querySelector('.predrow__open').click()",
              "document.querySelectorAll('.predsec__count').length === 7 && !document.querySelector('.predsec__count').textContent.includes('读取')",
            ),
          );
          if (round === 0) {
            const counts = await page.locator('.predsec__count').allTextContents();
            note(
              'candidates of the 7 numbers',
              counts.reduce((a, t) => a + (Number.parseInt(t, 10) || 0), 0),
            );
          }
          await page.locator('.predsec__head').first().click();
          note(
            'choose a record',
            await timed(
              page,
              "document.querySelector('.predcard .btn--primary').click()",
              "document.querySelector('.predcard--chosen') !== null",
            ),
          );
          note(
            'clear the choice',
            await timed(
              page,
              "document.querySelector('.predcard__again').click()",
              "document.querySelector('.predcard--chosen') === null && document.querySelectorAll('.predcard').length > 1",
            ),
          );
          await timed(
            page,
            "[...document.querySelectorAll('.preddetail__nav')][0].click()",
            "document.querySelector('.predrows') !== null",
          );
        }
      } finally {
        await app.close();
      }
    },
    { iterations: 2, time: 0, warmupIterations: 0 },
  );
});
