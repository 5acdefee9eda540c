// The vocabulary workload of vocabulary_bench.cpp through the WebAssembly core
// under Node, printed next to the native figures as ns per record and a ratio.
//
//   node core/bench/vocabulary_bench.mjs --core build-wasm/core/wasm/veydra_core.mjs \
//        --workload rows.json --native native.json
import { readFileSync } from 'node:fs';
import { loadCore, measureNs as measure, option } from './node_core.mjs';

const core = await loadCore(option('core'));
const rows = JSON.parse(readFileSync(option('workload'), 'utf8'));
const native = JSON.parse(readFileSync(option('native'), 'utf8'));

const parseArgs = rows.map((r) => JSON.stringify({ source: r.source, shu: r.shu }));
const indexArgs = JSON.stringify({ records: rows });
let sink = 0;
const wasm = {
  BM_ParseSourceApi: measure(() => {
    for (const a of parseArgs) sink += core.call('parseSource', a).length;
  }),
  // What a screen pays per record through callCore: arguments out, answer back as objects.
  ParseSourceCallCore: measure(() => {
    for (const r of rows) {
      const answer = JSON.parse(core.call('parseSource', JSON.stringify({ source: r.source, shu: r.shu })));
      if (answer.value) sink++;
    }
  }),
  BM_BuildNumberIndexApi: measure(() => {
    sink += core.call('buildNumberIndex', indexArgs).length;
  }),
};
if (sink < 0) console.log(sink);

const nativeNs = {};
for (const b of native.benchmarks) {
  if (!b.records) continue;
  const toNs = { ns: 1, us: 1e3, ms: 1e6, s: 1e9 }[b.time_unit];
  nativeNs[b.name] = (b.real_time * toNs) / b.records;
}
const perRecord = (ns) => ns / rows.length;
const fmt = (v) => (v === undefined ? '—' : v.toFixed(0).padStart(10));
const ratio = (a, b) => (a === undefined || b === undefined ? '—' : (a / b).toFixed(2).padStart(8));

console.log(`workload: ${rows.length} records, newest first, role-form labels and whole draws mixed`);
console.log('operation                              native ns/rec   wasm ns/rec   wasm/native');
const line = (label, n, w) => console.log(`${label.padEnd(38)} ${fmt(n)}      ${fmt(w)}    ${ratio(w, n)}`);
line('parseSource (C++ call)', nativeNs.BM_ParseSource, undefined);
line('parseSource (named op, JSON text)', nativeNs.BM_ParseSourceApi, perRecord(wasm.BM_ParseSourceApi));
line('parseSource (callCore from JS)', nativeNs.BM_ParseSourceApi, perRecord(wasm.ParseSourceCallCore));
line('buildNumberIndex (C++ call)', nativeNs.BM_BuildNumberIndex, undefined);
line('buildNumberIndex (named op, JSON)', nativeNs.BM_BuildNumberIndexApi, perRecord(wasm.BM_BuildNumberIndexApi));
