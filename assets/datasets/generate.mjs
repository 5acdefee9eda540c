#!/usr/bin/env node
// Writes the shipped built-in records: three to five short observations for
// every source label, each an arithmetic that yields the label's number from
// positions 1 to 9, at a place, with a creature. The texts come from a seeded
// generator, so the file is the same on every run; the rows the description of
// the data names (the telling rows, and the records the built-in predictions
// choose) are placed where it says. The labels and the predictions are read
// from the core itself (its WebAssembly build), so there is one table of each.
//
//   node assets/datasets/generate.mjs            writes builtin-records.json
//   node assets/datasets/generate.mjs --check    fails when the file is stale
import { readFileSync, writeFileSync } from 'node:fs';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = (p) => fileURLToPath(new URL(p, import.meta.url));
const outputPath = here('./builtin-records.json');
const corePath = here('../../ui/core/wasm/veydra_core.mjs');

export const tag = '1189-2026-12-06T100000000Z';
export const format = 'veydra-builtin-records';

const places = ['山脚', '门口', '公园', '路边', '树上', '楼顶', '河岸', '巷口', '桥边', '院墙边', '广场', '屋檐下'];
const creatures = ['鸟', '狗', '斑鸠', '猫', '鸽子', '燕子', '喜鹊', '白鹭', '麻雀', '鹰'];

// Rows of each label group (type and role, in label order), and how many of its
// labels get three rows; five-row labels follow from the group's row count.
const groups = [
  { name: '澳术平码', rows: 198, threes: 14 },
  { name: '澳术特码', rows: 199, threes: 14 },
  { name: '香术平码', rows: 198, threes: 14 },
  { name: '香术特码', rows: 200, threes: 14 },
  { name: '福术平码', rows: 136, threes: 10 },
  { name: '福术特码', rows: 66, threes: 5 },
  { name: '体术平码', rows: 142, threes: 11 },
  { name: '体术特码', rows: 50, threes: 4 },
];

// The rows whose text is given word for word.
export const tellingRows = [
  ['stress.builtin.0001', '走到山脚，第1位与第2位两处共2只喜鹊，随后飞走1只。1×2-1=1号。'],
  ['stress.builtin.0002', '走到门口，第8位原有8只鸽子，飞走7只。8-7=1号。'],
  ['stress.builtin.0005', '走到树上，第2位起，每1位一组，前后共2组。2×1=2号。'],
  ['stress.builtin.0021', '走到山脚，前面1位、第1位各停一只猫，第4位又落下一只。1+1+4=6号。'],
  ['stress.builtin.0033', '走到树上，从跟前6位飞来，第3位蹲着一只狗。6+3=9号。'],
  ['stress.builtin.1185', '第一次看到，巷口第1位停着一只鸟，第9位又落下一只，旁边3位再飞一只。1×9+3=12号特码。'],
  ['stress.builtin.1189', '第一次看到，公园前面4位、第1位各停一只燕子，第7位又落下一只。4+1+7=12号特码。'],
];
// Where the telling rows belong, by label text.
const tellingLabels = {
  'stress.builtin.0001': '澳术平码 01',
  'stress.builtin.0002': '澳术平码 01',
  'stress.builtin.0005': '澳术平码 02',
  'stress.builtin.0021': '澳术平码 06',
  'stress.builtin.0033': '澳术平码 09',
  'stress.builtin.1185': '体术特码 12',
  'stress.builtin.1189': '体术特码 12',
};

// The sentence bodies: which numbers they can yield from positions a, b, c in
// 1..9, and their words. The flat form is "走到{place}，{body}={n}号。", the
// special form "第一次看到，{place}{body}={n}号特码。".
const d = [1, 2, 3, 4, 5, 6, 7, 8, 9];
const bodies = [
  {
    // a×b−c: two positions, b birds, c fly off
    tuples: () => d.flatMap((a) => d.flatMap((b) => d.filter((c) => a < b && c < b).map((c) => [a, b, c]))),
    value: ([a, b, c]) => a * b - c,
    text: ([a, b, c], x) => `第${a}位与第${b}位两处共${b}只${x}，随后飞走${c}只。${a}×${b}-${c}`,
  },
  {
    tuples: () => d.flatMap((a) => d.filter((b) => b < a).map((b) => [a, b])),
    value: ([a, b]) => a - b,
    text: ([a, b], x) => `第${a}位原有${a}只${x}，飞走${b}只。${a}-${b}`,
  },
  {
    tuples: () => d.flatMap((a) => d.map((b) => [a, b])),
    value: ([a, b]) => a * b,
    text: ([a, b]) => `第${a}位起，每${b}位一组，前后共${a}组。${a}×${b}`,
  },
  {
    tuples: () => d.flatMap((a) => d.flatMap((b) => d.map((c) => [a, b, c]))),
    value: ([a, b, c]) => a + b + c,
    text: ([a, b, c], x) => `前面${a}位、第${b}位各停一只${x}，第${c}位又落下一只。${a}+${b}+${c}`,
  },
  {
    tuples: () => d.flatMap((a) => d.map((b) => [a, b])),
    value: ([a, b]) => a + b,
    text: ([a, b], x) => `从跟前${a}位飞来，第${b}位蹲着一只${x}。${a}+${b}`,
  },
  {
    tuples: () => d.flatMap((a) => d.flatMap((b) => d.filter(() => a !== b).map((c) => [a, b, c]))),
    value: ([a, b, c]) => a * b + c,
    text: ([a, b, c], x) => `第${a}位停着一只${x}，第${b}位又落下一只，旁边${c}位再飞一只。${a}×${b}+${c}`,
  },
].map((b) => {
  const byValue = new Map();
  for (const t of b.tuples()) byValue.set(b.value(t), [...(byValue.get(b.value(t)) ?? []), t]);
  return { ...b, byValue };
});

export function sentence(role, place, body, n) {
  return role === 'flat' ? `走到${place}，${body}=${n}号。` : `第一次看到，${place}${body}=${n}号特码。`;
}

// mulberry32: small, seeded, the same in every Node.
function random(seed) {
  let s = seed >>> 0;
  return () => {
    s = (s + 0x6d2b79f5) >>> 0;
    let t = s;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

function shuffled(list, next) {
  const out = [...list];
  for (let i = out.length - 1; i > 0; i--) {
    const j = Math.floor(next() * (i + 1));
    [out[i], out[j]] = [out[j], out[i]];
  }
  return out;
}

const fail = (message) => {
  throw new Error(message);
};

// How many rows each label of a group gets: a depth-first search over the
// group's counts in a seeded order, with every row that must sit under a
// given label inside that label's range.
function labelCounts(group, labels, pinned, next) {
  const fives = group.rows - 4 * labels.length + group.threes;
  const left = { 3: group.threes, 4: labels.length - group.threes - fives, 5: fives };
  if (left[4] < 0 || fives < 0) fail(`${group.name}: no mix of 3, 4 and 5 rows makes ${group.rows}`);
  const counts = [];
  const place = (k, start) => {
    if (k === labels.length) return true;
    for (const c of shuffled([3, 4, 5], next)) {
      if (left[c] === 0) continue;
      const end = start + c - 1;
      // A row pinned to a later label must still be reachable from here.
      const fits = pinned.every(({ label, row }) =>
        label === k ? row >= start && row <= end : label < k || (row > end + 3 * (label - k - 1) && row <= end + 5 * (label - k)),
      );
      if (!fits) continue;
      left[c] -= 1;
      counts.push(c);
      if (place(k + 1, end + 1)) return true;
      counts.pop();
      left[c] += 1;
    }
    return false;
  };
  if (!place(0, 1)) fail(`${group.name}: the pinned rows cannot all be placed`);
  return counts;
}

export function buildRows(labels, predictions) {
  const labelIndex = new Map(labels.map((l, i) => [l.text, i]));
  const byTypeRole = (type, role, number) => labels.findIndex((l) => l.type === type && l.role === role && l.number === number);
  // Rows that must sit under a label: the telling rows, and every chosen record.
  const pinnedRows = new Map();
  const pin = (id, label) => {
    if (label < 0) fail(`${id}: no such label`);
    if (pinnedRows.has(id) && pinnedRows.get(id) !== label) fail(`${id} is pinned to two labels`);
    pinnedRows.set(id, label);
  };
  for (const [id, text] of Object.entries(tellingLabels)) pin(id, labelIndex.get(text) ?? -1);
  for (const p of predictions)
    for (const [slot, id] of Object.entries(p.choices)) {
      const [role, position] = slot.split('-');
      pin(id, byTypeRole(p.type, role, p[role][Number(position)]));
    }

  const next = random(0x5eed1189);
  const rows = [];
  let first = 0;
  let rowBase = 0;
  for (const group of groups) {
    const groupLabels = labels.filter((l) => `${l.text.slice(0, 4)}` === group.name);
    if (labels.indexOf(groupLabels[0]) !== first) fail(`${group.name}: labels out of order`);
    const pinned = [...pinnedRows]
      .map(([id, label]) => ({ label: label - first, row: Number(id.slice(-4)) - rowBase }))
      .filter(({ label }) => label >= 0 && label < groupLabels.length);
    const counts = labelCounts(group, groupLabels, pinned, next);
    groupLabels.forEach((label, k) => {
      for (let j = 0; j < counts[k]; j++) rows.push({ label });
    });
    first += groupLabels.length;
    rowBase += group.rows;
  }
  if (rows.length !== rowBase) fail('row count');

  const telling = new Map(tellingRows);
  const seen = new Set(tellingRows.map(([, text]) => text));
  return rows.map(({ label }, i) => {
    const id = `stress.builtin.${String(i + 1).padStart(4, '0')}`;
    let content = telling.get(id);
    for (let tries = 0; content === undefined; tries++) {
      if (tries > 1000) fail(`${id}: no new sentence for ${label.text}`);
      const fitting = bodies.filter((b) => b.byValue.has(label.number));
      const body = fitting[Math.floor(next() * fitting.length)];
      const options = body.byValue.get(label.number);
      const tuple = options[Math.floor(next() * options.length)];
      const place = places[Math.floor(next() * places.length)];
      const creature = creatures[Math.floor(next() * creatures.length)];
      const text = sentence(label.role, place, body.text(tuple, creature), label.number);
      const length = [...text].length;
      if (length >= 26 && length <= 49 && !seen.has(text)) content = text;
    }
    seen.add(content);
    return { id, source_id: label.id, shu: label.number, content };
  });
}

export function checkRows(rows, labels, predictions) {
  const expect = (what, actual, expected) => {
    if (JSON.stringify(actual) !== JSON.stringify(expected))
      fail(`${what}: expected ${JSON.stringify(expected)}, got ${JSON.stringify(actual)}`);
  };
  expect('rows', rows.length, 1189);
  const perLabel = new Map();
  for (const r of rows) perLabel.set(r.source_id, (perLabel.get(r.source_id) ?? 0) + 1);
  expect('labels used', perLabel.size, labels.length);
  const sizes = { 3: 0, 4: 0, 5: 0 };
  for (const n of perLabel.values()) sizes[n] = (sizes[n] ?? 0) + 1;
  expect('labels by row count', sizes, { 3: 86, 4: 99, 5: 107 });
  const byId = new Map(rows.map((r) => [r.id, r]));
  const labelOf = new Map(labels.map((l) => [l.id, l]));
  for (const [id, text] of tellingRows) expect(id, byId.get(id)?.content, text);
  for (const p of predictions)
    for (const [slot, id] of Object.entries(p.choices)) {
      const [role, position] = slot.split('-');
      const label = labelOf.get(byId.get(id).source_id);
      expect(`${p.id} ${slot}`, [label.type, label.role, label.number], [p.type, role, p[role][Number(position)]]);
    }
  expect('distinct texts', new Set(rows.map((r) => r.content)).size, rows.length);
}

async function core() {
  const { default: createVeydraCore } = await import(pathToFileURL(corePath).href);
  // The binary sits beside the glue; the glue only fetches it as a browser would.
  const module = await createVeydraCore({ wasmBinary: readFileSync(corePath.replace(/\.mjs$/, '.wasm')) });
  return (op) => {
    const answer = JSON.parse(module.call(op, '{}'));
    if (!answer.ok) fail(`${op}: ${answer.error}`);
    return answer.value;
  };
}

/** The document the generator writes, as text: one row to a line. */
export function documentText(rows) {
  const lines = rows.map((r) => ' ' + JSON.stringify(r));
  return `{"format":${JSON.stringify(format)},"tag":${JSON.stringify(tag)},"rows":[\n${lines.join(',\n')}\n]}\n`;
}

export async function buildDocumentText() {
  const call = await core();
  const labels = call('sourceLabels');
  const predictions = call('builtinPredictions');
  const rows = buildRows(labels, predictions);
  checkRows(rows, labels, predictions);
  return documentText(rows);
}

async function main() {
  const text = await buildDocumentText();
  if (process.argv.includes('--check')) {
    if (readFileSync(outputPath, 'utf8') !== text) fail('builtin-records.json is stale: run generate.mjs');
    console.log('up to date', tag);
  } else {
    writeFileSync(outputPath, text);
    console.log('wrote', outputPath, tag);
  }
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  main().catch((e) => {
    console.error(e.message);
    process.exit(1);
  });
}
