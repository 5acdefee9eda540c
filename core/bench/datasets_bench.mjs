// The preset-data workloads of datasets_bench.cpp through the WebAssembly core
// under Node, printed next to the native figures in ms per call and a ratio.
//
//   node core/bench/datasets_bench.mjs --core build-wasm/core/wasm/veydra_core.mjs --native native.json
import { readFileSync } from 'node:fs';
import { loadCore, measureNs, option } from './node_core.mjs';

const core = await loadCore(option('core'));
const native = JSON.parse(readFileSync(option('native'), 'utf8'));

// Mean ms of one call.
const measure = (pass) => measureNs(pass) / 1e6;

const inputs = JSON.parse(core.call('demoSeedingInputs', '{}')).value;
const demoArgs = JSON.stringify({
  count: 3000,
  now: Date.parse('2026-12-06T09:00:00.000Z'),
  birdTag: 'tag.bird',
  morningTag: 'tag.morning',
  directionTag: 'tag.direction',
  symbolIds: inputs.symbolIds,
  guaIds: inputs.guaIds,
});
let sink = 0;
const wasm = {
  BM_GenerateDemoRecordsApi: measure(() => (sink += core.call('generateDemoRecords', demoArgs).length)),
  // What seeding pays: the call and the rows back as objects.
  GenerateDemoRecordsParsed: measure(() => (sink += JSON.parse(core.call('generateDemoRecords', demoArgs)).value.length)),
  BM_BuiltinRecordsApi: measure(() => (sink += core.call('builtinRecords', '{}').length)),
  BuiltinRecordsParsed: measure(() => (sink += JSON.parse(core.call('builtinRecords', '{}')).value.length)),
};
if (sink < 0) console.log(sink);

const nativeMs = {};
for (const b of native.benchmarks) {
  const toMs = { ns: 1e-6, us: 1e-3, ms: 1, s: 1e3 }[b.time_unit];
  nativeMs[b.name] = b.real_time * toMs;
}
const fmt = (v) => (v === undefined ? '—' : v.toFixed(2).padStart(9));
const ratio = (a, b) => (a === undefined || b === undefined ? '—' : (a / b).toFixed(2).padStart(8));
console.log('preset data, ms per call                    native ms    wasm ms   wasm/native');
const line = (label, n, w) => console.log(`${label.padEnd(42)} ${fmt(n)}  ${fmt(w)}    ${ratio(w, n)}`);
line('generateDemoRecords(3000) (C++ call)', nativeMs.BM_GenerateDemoRecords, undefined);
line('generateDemoRecords(3000) (named op)', nativeMs.BM_GenerateDemoRecordsApi, wasm.BM_GenerateDemoRecordsApi);
line('generateDemoRecords(3000) (op + JSON.parse)', nativeMs.BM_GenerateDemoRecordsApi, wasm.GenerateDemoRecordsParsed);
line('built-in rows as installed (C++ call)', nativeMs.BM_InstalledBuiltinRows, undefined);
line('built-in rows (named op)', nativeMs.BM_BuiltinRecordsApi, wasm.BM_BuiltinRecordsApi);
line('built-in rows (op + JSON.parse)', nativeMs.BM_BuiltinRecordsApi, wasm.BuiltinRecordsParsed);
line('reading the compiled-in asset (once)', nativeMs.BM_ReadBuiltinAsset, undefined);
