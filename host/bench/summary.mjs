// Reads the figures scripts/bench.sh gathered (JSON lines: source, count,
// name, median, p95) and prints one table: each line of work beside its
// baseline of the same run, the ratio or excess over it, the goal and whether
// the figure meets it.
//
//   node host/bench/summary.mjs figures.jsonl
import { readFileSync } from 'node:fs';

const file = process.argv[2];
const figures = readFileSync(file, 'utf8')
  .split('\n')
  .filter(Boolean)
  .map((l) => JSON.parse(l));
// The same name may be noted in several pieces (runs of one bench); the last wins.
const get = (source, count, name) =>
  figures.findLast((f) => f.source === source && f.count === count && f.name === name);
const counts = [...new Set(figures.map((f) => f.count))].sort((a, b) => a - b);

const ms = (x) => (x === undefined || x === null || Number.isNaN(x) ? '—' : x < 10 ? x.toFixed(2) : x.toFixed(1));
const rows = [];
const row = (work, count, figure, baseline, measure, goal, ok) =>
  rows.push({ work, count: count.toLocaleString('en-US'), figure, baseline, measure, goal, verdict: ok === undefined ? '—' : ok ? 'ok' : 'MISS' });

for (const count of counts) {
  const plain = get('chromium', count, 'keystroke, plain input');
  const js = get('chromium', count, 'keystroke, plain JS search of the same rules');
  for (const screen of ['list', 'workbench']) {
    const k = get('chromium', count, `keystroke, ${screen}`);
    if (!k || !plain) continue;
    const over = k.median - plain.median;
    const over95 = k.p95 - plain.p95;
    // The page's own work per key (events and the frame's work), where the bench notes it.
    const busy = get('chromium', count, `keystroke busy, ${screen}`);
    const busyText = busy
      ? `; page busy ${ms(busy.median)} / ${ms(busy.p95)}${busy.median <= 8 && busy.p95 <= 16 ? '' : ' (over 8 / 16)'}`
      : '';
    row(
      `search keystroke → rows painted, ${screen} (Chromium)`,
      count,
      `${ms(k.median)} / p95 ${ms(k.p95)} ms`,
      `plain input ${ms(plain.median)} / ${ms(plain.p95)}; plain JS search ${ms(js?.median)} / ${ms(js?.p95)}`,
      `+${ms(over)} / +${ms(over95)} ms over the input's own frame${busyText}`,
      'median ≤ 8, p95 ≤ 16 ms',
      over <= 8 && over95 <= 16,
    );
  }
  const ratioRow = (work, f, b, limit, note = '') => {
    if (!f || !b) return;
    const r = f.median / b.median;
    row(work, count, `${ms(f.median)} ms${note}`, `raw ${ms(b.median)} ms`, `${r.toFixed(2)} × raw`, `≤ ${limit} × raw`, r <= limit);
  };
  ratioRow(
    'save_store, storage library',
    get('storage', count, 'save_store, storage library'),
    get('storage', count, 'save_store, raw write + fsync + rename + fsync(dir)'),
    1.3,
  );
  const hostRaw = get('host', count, 'save, raw write + fsync + rename + fsync(dir)');
  ratioRow('save_store through the real bridge', get('host', count, 'save_store, real bridge'), hostRaw, 2);
  const chromiumSave = get('chromium', count, 'save, click to drawer painted');
  ratioRow(
    'saveRecord, click → drawer painted, real window',
    get('host', count, 'save, real window click to drawer painted'),
    hostRaw,
    3,
    chromiumSave ? ` (Chromium ${ms(chromiumSave.median)})` : '',
  );
  const detail = get('chromium', count, 'detail open to links painted');
  if (detail)
    row('opening a record’s detail (Chromium)', count, `${ms(detail.median)} / p95 ${ms(detail.p95)} ms`, '—', '—', '≤ 30 ms', detail.median <= 30);

  // The goals of start-up and memory are set for the shipped data (4,189) and for 20,000 records.
  const limit = (small, large) => (count <= 4189 ? small : count <= 20000 ? large : undefined);
  const cold = get('host', count, 'cold start, veydra to rows painted');
  const blank = get('host', count, 'cold start, blank window');
  if (cold && blank) {
    const over = cold.median - blank.median;
    const goal = limit(250, 600);
    row(
      'cold start of veydra → rows painted',
      count,
      `${ms(cold.median)} ms`,
      `blank window ${ms(blank.median)} ms`,
      `blank + ${ms(over)} ms`,
      goal ? `≤ blank + ${goal} ms` : '(no goal)',
      goal ? over <= goal : undefined,
    );
  }
  const pss = get('host', count, 'idle memory (Pss MB), veydra');
  const pssBlank = get('host', count, 'idle memory (Pss MB), blank window');
  if (pss && pssBlank) {
    const over = pss.median - pssBlank.median;
    const goal = limit(60, 120);
    row(
      'idle memory, host + web processes (Pss)',
      count,
      `${pss.median.toFixed(0)} MB`,
      `blank window ${pssBlank.median.toFixed(0)} MB`,
      `blank + ${over.toFixed(0)} MB`,
      goal ? `≤ blank + ${goal} MB` : '(no goal)',
      goal ? over <= goal : undefined,
    );
  }
  for (const when of ['paint', 'scroll']) {
    const cpu = get('host', count, `idle CPU s over 5 s after ${when}, veydra`);
    const cpuBlank = get('host', count, `idle CPU s over 5 s after ${when}, blank window`);
    if (!cpu || !cpuBlank) continue;
    row(
      `idle CPU after the ${when === 'paint' ? 'rows paint' : 'scroll'} (5 s)`,
      count,
      `${cpu.median.toFixed(2)} s (${cpu.repaints} repaints)`,
      `blank window ${cpuBlank.median.toFixed(2)} s`,
      `${(cpu.median - cpuBlank.median).toFixed(2)} s over blank`,
      '≈ 0 (≤ 0.05 s over blank)',
      cpu.median - cpuBlank.median <= 0.05,
    );
  }
  const cat = get('host', count, 'cli, cat store.json');
  for (const what of ['search 白鹭', 'list']) {
    const c = get('host', count, `cli, veydra-cli ${what}`);
    if (!c || !cat) continue;
    row(`veydra-cli ${what}`, count, `${ms(c.median)} ms`, `cat store.json ${ms(cat.median)} ms`, `${(c.median / cat.median).toFixed(1)} × cat`, '≤ 100 ms', c.median <= 100);
  }
}

// Grouped by work, in the order of the first appearance.
const order = [...new Set(rows.map((r) => r.work))];
rows.sort((a, b) => order.indexOf(a.work) - order.indexOf(b.work));
const head = { work: 'work', count: 'records', figure: 'figure (median)', baseline: 'baseline, same run', measure: 'against baseline', goal: 'goal', verdict: '' };
const keys = Object.keys(head);
const width = Object.fromEntries(keys.map((k) => [k, Math.max(...[head, ...rows].map((r) => [...String(r[k])].length))]));
const line = (r) => '| ' + keys.map((k) => String(r[k]) + ' '.repeat(width[k] - [...String(r[k])].length)).join(' | ') + ' |';
console.log(line(head));
console.log('|' + keys.map((k) => '-'.repeat(width[k] + 2)).join('|') + '|');
let last = '';
for (const r of rows) {
  console.log(line(r.work === last ? { ...r, work: '' } : r));
  last = r.work;
}
const missed = rows.filter((r) => r.verdict === 'MISS').length;
console.log(`\n${rows.length} figures, ${missed} miss their goal.`);

// The parts the benches also noted, for where a line's time goes.
const parts = figures.filter((f) => f.component || f.name === 'save_store JSON check alone');
if (parts.length) {
  console.log('\nparts (median):');
  for (const f of parts) {
    const unit = f.name.includes(' s ') ? ' s' : ' ms';
    console.log(`  ${String(f.count).padStart(6)}  ${f.name.padEnd(64)} ${ms(f.median)}${unit}`);
  }
}
