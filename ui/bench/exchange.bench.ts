// Import and export at 20,000 records with long sources, in one run:
//   - validation of one export file: natively (the core's bench binary), in
//     WebAssembly through the interface's wrapper, and JSON.parse of the same
//     text in the same engine (the target: validation ≤ 2 × JSON.parse);
//   - applying it by merge and by replace into a 20,000-record desktop store
//     (the real DesktopRecordStore over a stand-in host that keeps the text);
//   - exporting those 20,000 records (document and its two-space text).
// Prints figures; never fails on speed.
//   (cd ui && npx vitest bench --run --config bench/vitest.bench.config.ts bench/exchange.bench.ts)
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterAll, bench, describe } from 'vitest';
import { answerInCore, bytesInCore, coreModule, loadCore } from '../core';
import { importKnownNames, parseImportText } from '../core/exchange';
import { applyImport, exportDocument, setPredictionsPort } from '../exchange';
import { DesktopRecordStore } from '../store/desktop_store';
import { resetActiveStore } from '../store/active';

await loadCore();
const repo = resolve(fileURLToPath(new URL('../..', import.meta.url)));
const dir = mkdtempSync(join(tmpdir(), 'veydra-exchange-bench-'));
afterAll(() => rmSync(dir, { recursive: true, force: true }));

const ROWS = 20000;
const SOURCE_CHARS = 1000;

// A fixed pseudo-random sequence, so every run measures the same file.
let seed = 0x2545f491;
const next = () => ((seed = (seed * 1103515245 + 12345) >>> 0) >>> 8) / 0x1000000;
const pick = <T>(list: readonly T[]) => list[Math.floor(next() * list.length)];
const words = [
  '飞向',
  '两只',
  '白鹭鸟',
  '马路对面',
  '楼顶',
  '跟前',
  '三位',
  '九位',
  '喜鹊',
  '八哥',
  '澳术',
  '平码',
  '特码',
  '期',
];
const text = (chars: number) => {
  let s = '';
  while (s.length < chars)
    s += pick(words) + (next() < 0.2 ? ' ' + String(Math.floor(next() * 49) + 1).padStart(2, '0') + ' ' : '');
  return s.slice(0, chars);
};

function exportText(): string {
  const sources = Array.from({ length: 500 }, (_, i) => ({
    id: `src.${String(i + 1).padStart(3, '0')}`,
    text: text(SOURCE_CHARS * 5),
  }));
  const records = Array.from({ length: ROWS }, (_, i) => ({
    id: `rec.bench-${i}`,
    content: text(40 + Math.floor(next() * 120)),
    ...(i % 2 ? { source_id: pick(sources).id } : { source: text(SOURCE_CHARS) }),
    shu: Math.floor(next() * 101),
    tags: [pick(['鸟', '门口', '窗外', '路上'])],
    symbols: [pick(['天', '马', '门', '路'])],
    guas: [pick(['乾', '坎', '水雷屯'])],
    date:
      i % 3
        ? `2026-${String((i % 12) + 1).padStart(2, '0')}-${String((i % 28) + 1).padStart(2, '0')}`
        : `2026-10-24 0${i % 10}:${String(i % 60).padStart(2, '0')}`,
    ...(i % 7 === 0 ? { derivation: text(60) } : {}),
    ...(i % 50 === 0 ? { deleted_at: '2026-11-01T00:00:00.000Z' } : {}),
  }));
  return JSON.stringify(
    { format: 'kq-almanac-kb', version: 1, exported_at: '2026-12-01T08:00:00.000Z', app_version: 'v1.1.0', sources, records },
    null,
    2,
  );
}

function timeIt(pass: () => unknown, runs = 5): number {
  pass();
  const times: number[] = [];
  for (let i = 0; i < runs; i++) {
    const t = performance.now();
    pass();
    times.push(performance.now() - t);
  }
  return times.sort((a, b) => a - b)[Math.floor(runs / 2)];
}

const ms = (v: number) => `${v.toFixed(1)} ms`;

describe('exchange at 20,000 records', () => {
  const file = exportText();
  const path = join(dir, 'export.json');
  writeFileSync(path, file);
  const names = importKnownNames();
  const bytes = Buffer.byteLength(file);

  bench(
    'validation: native, WebAssembly and JSON.parse of the same text',
    () => {
      const jsonParse = timeIt(() => JSON.parse(file));
      const wasm = timeIt(() => parseImportText(file, names, '2026-12-01T08:00:00.000Z'));
      const module = coreModule() as { parseImportTextBytes(at: number, length: number, options: string): number };
      const options = JSON.stringify({ ...names, now: '2026-12-01T08:00:00.000Z' });
      const wasmText = timeIt(() => {
        const { at, length } = bytesInCore(file);
        return answerInCore(module.parseImportTextBytes(at, length, options));
      });
      const native = nativeFigures(path);
      console.log(`\nexport file: ${ROWS} rows, ${(file.length / 1e6).toFixed(1)} M chars, ${(bytes / 1e6).toFixed(1)} MB UTF-8`);
      console.log(`  JSON.parse (Node/V8)                      ${ms(jsonParse)}`);
      console.log(`  WebAssembly parseImportText, plan as JS   ${ms(wasm)}   = ${(wasm / jsonParse).toFixed(2)} × JSON.parse`);
      console.log(
        `  WebAssembly, plan left as JSON text       ${ms(wasmText)}   = ${(wasmText / jsonParse).toFixed(2)} × JSON.parse`,
      );
      if (native) {
        console.log(
          `  native parseImportText                    ${ms(native.validate)}   = ${(native.validate / jsonParse).toFixed(2)} × JSON.parse (V8)`,
        );
        console.log(
          `  native JSON reading alone                 ${ms(native.json)}   = ${(native.validate / native.json).toFixed(2)} × (native validation / its own JSON reading)`,
        );
      } else {
        console.log('  native: build core/bench (veydra_core_bench) to see its figures');
      }
    },
    { iterations: 1, warmupIterations: 0 },
  );

  bench(
    'apply by merge and by replace into a 20,000-record desktop store; export',
    async () => {
      setPredictionsPort({ withChoices: () => [], merge: () => ({ added: 0, updated: 0, choicesRestored: 0 }) });
      const plan = parseImportText(file, names, '2026-12-01T08:00:00.000Z');
      let storeText = '';
      let saves = 0;
      const host = async (command: string, args: Record<string, unknown>) => {
        if (command === 'load_store') return storeText;
        if (command === 'load_store_backup') return null;
        saves++;
        storeText = String(args.json);
        return null;
      };
      const fresh = async () => {
        storeText = JSON.stringify({
          format: 'kq-almanac-store',
          version: 1,
          records: [],
          tags: [],
          updated_at: '2026-12-01T08:00:00.000Z',
        });
        const store = new DesktopRecordStore(host);
        resetActiveStore(store);
        await applyImport(plan, 'replace');
        // A store of 20,000 records, half of them changed in the file below.
        resetActiveStore(new DesktopRecordStore(host));
      };
      await fresh();
      const changed = parseImportText(
        file.replace(/"shu": (\d+)/g, (m, n, at) => (at % 2 ? `"shu": ${(Number(n) + 1) % 101}` : m)),
        names,
        '2026-12-01T08:00:00.000Z',
      );
      const t0 = performance.now();
      const merge = await applyImport(changed, 'merge');
      const mergeMs = performance.now() - t0;
      await fresh();
      const t1 = performance.now();
      await applyImport(plan, 'replace');
      const replaceMs = performance.now() - t1;
      const t2 = performance.now();
      const doc = await exportDocument();
      const docMs = performance.now() - t2;
      const t3 = performance.now();
      const out = JSON.stringify(doc, null, 2);
      const textMs = performance.now() - t3;
      console.log(`\napply into a desktop store of ${ROWS} records (stand-in host, saves: ${saves}):`);
      console.log(`  merge   ${ms(mergeMs)}   (${merge.plan.summary})`);
      console.log(`  replace ${ms(replaceMs)}`);
      console.log(
        `export of ${doc.records.length} records: document ${ms(docMs)}, two-space text ${ms(textMs)} (${(out.length / 1e6).toFixed(1)} M chars)`,
      );
    },
    { iterations: 1, warmupIterations: 0 },
  );
});

function nativeFigures(path: string): { validate: number; json: number } | null {
  const binary = process.env.VEYDRA_CORE_BENCH ?? join(repo, 'build/core/bench/veydra_core_bench');
  if (!existsSync(binary)) return null;
  const run = spawnSync(binary, ['--benchmark_filter=BM_ParseImportText|BM_ParseJsonOnly', '--benchmark_format=json'], {
    env: { ...process.env, VEYDRA_IMPORT_BENCH_FILE: path },
    encoding: 'utf8',
    maxBuffer: 1 << 26,
  });
  if (run.status !== 0) return null;
  const out = JSON.parse(run.stdout) as { benchmarks: { name: string; real_time: number }[] };
  // Google Benchmark adds the run's options to the name (BM_x/min_time:2.000).
  const time = (name: string) => out.benchmarks.find((b) => b.name.split('/')[0] === name)?.real_time ?? NaN;
  return { validate: time('BM_ParseImportText'), json: time('BM_ParseJsonOnly') };
}
