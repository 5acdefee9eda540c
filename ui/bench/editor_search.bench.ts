// The online editor page in Debian's Chromium against the real veydra-backup,
// with a file of 20,000 records (and one of 1,000 as the baseline of the same
// run): the time from opening the page to the first drawn page of records,
// and the time of one keystroke in the search field (median and 95th
// percentile over a typed sequence, from the input event to the drawn and
// laid-out answer), against the 16.7 ms of one frame. Build first
// (npm run build -w ui, then the service).
//   npx vitest bench --run --config bench/vitest.bench.config.ts bench/editor_search.bench.ts   (from ui/)
import { readFileSync } from 'node:fs';
import { request } from 'node:https';
import { chromium, type Browser, type Page } from 'playwright-core';
import { afterAll, beforeAll, bench, describe } from 'vitest';
import { startBackupService, testPassphrase, type RunningService } from '../e2e/backup_service';
import { chromiumPath } from '../e2e/harness';

const pieces = ['门口', '三只', '麻雀', '飞走了', '白鹭', '天下雨', '楼顶停了', '喜鹊', '7位', '27号', '一只鸟', '从二位'];
const sources = ['香港特码 08', '福彩 03.07.12.19.25.31.09', '大乐透 01.02.03.04.05.06.07', '澳门平码 12'];

function benchDocument(count: number): object {
  let seed = 11;
  const rnd = (n: number) => ((seed = (seed * 1103515245 + 12345) >>> 0) >>> 8) % n;
  const records = Array.from({ length: count }, (_, i) => {
    let content = '';
    const target = 20 + rnd(100);
    while ([...content].length < target) content += pieces[rnd(pieces.length)];
    return {
      id: `rec.${i}`,
      content,
      shu: rnd(101),
      tags: rnd(3) === 0 ? ['鸟', '晨间'] : [],
      ...(rnd(2) ? { source_id: `src.00${rnd(4) + 1}` } : {}),
      ...(rnd(5) ? { date: `2026-${String(rnd(12) + 1).padStart(2, '0')}-${String(rnd(28) + 1).padStart(2, '0')}` } : {}),
    };
  });
  return { format: 'kq-almanac-kb', version: 1, sources: sources.map((text, k) => ({ id: `src.00${k + 1}`, text })), records };
}

const typed = [
  '7',
  '77',
  '7',
  '',
  '门',
  '门口',
  '门口麻',
  '门口麻雀',
  '门口',
  '',
  '雨',
  '雨天',
  '天下雨',
  '',
  '2',
  '27',
  '27号',
  '',
  '白鹭飞',
  '',
];
const figures: Record<string, number[]> = {};
const note = (name: string, value: number) => (figures[name] ??= []).push(value);
const stats = (xs: number[]) => {
  const s = [...xs].sort((a, b) => a - b);
  return { p50: s[Math.floor(s.length / 2)], p95: s[Math.min(s.length - 1, Math.floor(s.length * 0.95))] };
};

let service: RunningService;
let browser: Browser;

function createFile(name: string, content: object): Promise<void> {
  const text = JSON.stringify({ name, content });
  return new Promise((done, fail) => {
    const req = request(
      `${service.origin}/kqp-backup/editor/api/files`,
      {
        method: 'POST',
        ca: readFileSync(service.certFile),
        headers: {
          'X-Edit-Token': testPassphrase,
          'Content-Type': 'application/json',
          'Content-Length': Buffer.byteLength(text),
        },
      },
      (res) => {
        res.resume();
        res.on('end', () => (res.statusCode === 201 ? done() : fail(new Error(`create ${name}: ${res.statusCode}`))));
      },
    );
    req.on('error', fail);
    req.end(text);
  });
}

// One keystroke: the value set, the input event, and the answer drawn and laid out.
function keystroke(page: Page, value: string): Promise<number> {
  return page.evaluate((v) => {
    const input = document.querySelector<HTMLInputElement>('#query')!;
    const t0 = performance.now();
    input.value = v;
    input.dispatchEvent(new Event('input', { bubbles: true }));
    void document.getElementById('records')!.offsetHeight;
    return performance.now() - t0;
  }, value);
}

async function run(name: string, rows: number): Promise<void> {
  const context = await browser.newContext({ ignoreHTTPSErrors: true, viewport: { width: 1280, height: 860 } });
  try {
    const page = await context.newPage();
    await page.addInitScript((file) => {
      localStorage.setItem('almanac.token', 'e2e-passphrase');
      localStorage.setItem('almanac.lastFile', file);
    }, name);
    await page.goto(`${service.origin}/kqp-backup/editor/`);
    await page.waitForFunction(() => document.querySelectorAll('.rec').length > 0, null, { polling: 'raf', timeout: 60_000 });
    note(`first page drawn, ${rows} records`, await page.evaluate(() => performance.now()));
    for (const q of typed) note(`keystroke, ${rows} records`, await keystroke(page, q));
  } finally {
    await context.close();
  }
}

beforeAll(async () => {
  service = await startBackupService(['--max-body-bytes', String(256 * 1024 * 1024)]);
  browser = await chromium.launch({ executablePath: chromiumPath, args: ['--disable-gpu', '--no-first-run'] });
  await createFile('bench-1000', benchDocument(1000));
  await createFile('bench-20000', benchDocument(20_000));
}, 120_000);

afterAll(async () => {
  await browser?.close();
  await service?.stop();
  console.log('online editor page in Chromium (ms)');
  for (const [name, xs] of Object.entries(figures)) {
    const { p50, p95 } = stats(xs);
    console.log(`  ${name.padEnd(32)} median ${p50.toFixed(2)} ms, p95 ${p95.toFixed(2)} ms  (${xs.length} samples)`);
  }
  const big = figures['keystroke, 20000 records'];
  const small = figures['keystroke, 1000 records'];
  if (big && small) {
    console.log(`  keystroke median, 20,000 against 1,000 records: ${(stats(big).p50 / stats(small).p50).toFixed(2)}×`);
    console.log(`  keystroke p95 at 20,000 records against one frame (16.7 ms): ${(stats(big).p95 / 16.7).toFixed(2)}×`);
  }
});

describe('online editor page', () => {
  bench('1,000 records: open and keystrokes', () => run('bench-1000', 1000), { iterations: 3, time: 0, warmupIterations: 1 });
  bench('20,000 records: open and keystrokes', () => run('bench-20000', 20_000), { iterations: 3, time: 0, warmupIterations: 1 });
});
