#!/usr/bin/env node
// Expands tables.mjs into the shipped knowledge-base document and seals it with
// the checksum of its content. The canonical text comes from the core itself
// (its WebAssembly build), so the checksum is taken by the same rule the
// integrity check applies; SHA-256 is Node's.
//
//   node assets/knowledge/generate.mjs            writes jiugong-public-kb.json
//   node assets/knowledge/generate.mjs --check    fails when the file is stale
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { header, stamp, palaces, trigrams, hexagrams, symbols } from './tables.mjs';

const here = (p) => fileURLToPath(new URL(p, import.meta.url));
const outputPath = here('./jiugong-public-kb.json');
const corePath = here('../../ui/core/wasm/veydra_core.mjs');

const split = (text) => (text ? text.split('、') : []);
const builtin = { is_builtin: 1, builtin_version: 1, created_at: stamp, updated_at: stamp };
const fail = (message) => {
  throw new Error(message);
};
const expect = (what, actual, expected) => {
  if (JSON.stringify(actual) !== JSON.stringify(expected))
    fail(`${what}: expected ${JSON.stringify(expected)}, got ${JSON.stringify(actual)}`);
};

export function buildContent() {
  const palaceRows = palaces.map(([id, name, gua_id, direction, element, season, affair, keywords]) => ({
    id,
    name,
    gua_id,
    direction,
    element,
    season,
    yuan: null,
    affair,
    keywords: split(keywords),
  }));
  const palaceById = new Map(palaceRows.map((p) => [p.id, p]));

  const trigramRows = trigrams.map(
    ([key, name, seq, palace_id, yin_yang, family_role, nature_image, virtue, body_part, animal, color, keywords, brief]) => {
      const palace = palaceById.get(palace_id);
      return {
        id: `ba.${key}`,
        kind: 'bagua',
        seq,
        name,
        short_name: name,
        symbol: String.fromCodePoint(0x2630 + seq - 1),
        upper_gua_id: null,
        lower_gua_id: null,
        palace_id,
        direction: palace.direction,
        element: palace.element,
        yin_yang,
        family_role,
        nature_image,
        virtue,
        body_part,
        animal,
        color,
        keywords: split(keywords),
        brief,
        ...builtin,
      };
    },
  );
  const byImage = new Map(trigramRows.map((t) => [t.nature_image, t]));

  const hexagramRows = hexagrams.map((name, i) => {
    const seq = i + 1;
    const doubled = name.length === 3 && name[1] === '为';
    const upper = byImage.get(doubled ? name[2] : name[0]);
    const lower = byImage.get(doubled ? name[2] : name[1]);
    if (!upper || !lower) fail(`hexagram ${name}: unknown nature image`);
    return {
      id: `hx.${String(seq).padStart(4, '0')}`,
      kind: 'hexagram',
      seq,
      name,
      short_name: doubled ? name[0] : name.slice(2),
      symbol: String.fromCodePoint(0x4dc0 + seq - 1),
      upper_gua_id: upper.id,
      lower_gua_id: lower.id,
      palace_id: null,
      direction: null,
      element: null,
      yin_yang: null,
      family_role: null,
      nature_image: null,
      virtue: null,
      body_part: null,
      animal: null,
      color: null,
      keywords: [],
      brief: null,
      ...builtin,
    };
  });

  const trigramName = new Map(trigramRows.map((t) => [t.id, t.name]));
  const symbolRows = [];
  const linkRows = [];
  const synonyms = [];
  for (const [category, rows] of Object.entries(symbols)) {
    for (const row of rows) {
      const [nameField, synonymField, linkField, ownBrief] = row.split('|');
      const [name, ...sub] = nameField.split('/');
      const id = `sym.${String(symbolRows.length + 1).padStart(3, '0')}`;
      const links = linkField.split(' ').map((l) => {
        const [key, weight, ...note] = l.split(':');
        return { symbol_id: id, gua_id: `ba.${key}`, weight: Number(weight), note: note.join(':') };
      });
      links.sort((a, b) => b.weight - a.weight);
      const targets = [...new Set(links.map((l) => trigramName.get(l.gua_id)))];
      const brief = ownBrief ?? `${name}取象于${targets.join('、')}：${links.map((l) => l.note).join('；')}。`;
      symbolRows.push({
        id,
        name,
        category,
        sub_category: sub.length ? sub.join('/') : null,
        brief,
        keywords: [],
        image_path: null,
        use_count: 0,
        ...builtin,
      });
      linkRows.push(...links);
      for (const term of synonymField ? synonymField.split(' ') : [])
        synonyms.push({ term, kind: 'synonym', target_type: 'symbol', target_id: id, weight: 1 });
    }
  }

  const guaAliases = [];
  for (const t of trigramRows) {
    const palace = palaceById.get(t.palace_id);
    guaAliases.push({ term: t.nature_image, kind: 'synonym', weight: 1.2 });
    guaAliases.push({ term: `${t.name}卦`, kind: 'synonym', weight: 1 });
    if (t.element !== t.nature_image) guaAliases.push({ term: t.element, kind: 'element', weight: 1 });
    guaAliases.push({ term: t.direction.replace(/^正/, ''), kind: 'direction', weight: 1 });
    guaAliases.push({ term: String(palace.id), kind: 'number', weight: 0.8 });
    for (const a of guaAliases.slice(-5)) if (!a.target_id) Object.assign(a, { target_type: 'gua', target_id: t.id });
  }
  const abbreviations = hexagramRows.map((h) => ({
    term: h.short_name,
    kind: 'abbr',
    target_type: 'gua',
    target_id: h.id,
    weight: 1.2,
  }));
  const aliasRows = [...synonyms, ...guaAliases, ...abbreviations].map((a, i) => ({
    id: `al.${String(i + 1).padStart(4, '0')}`,
    term: a.term,
    norm: a.term,
    kind: a.kind,
    target_type: a.target_type,
    target_id: a.target_id,
    weight: a.weight,
    is_builtin: 1,
    created_at: stamp,
  }));

  return {
    palace: palaceRows,
    gua: [...trigramRows, ...hexagramRows],
    symbol: symbolRows,
    symbol_gua: linkRows,
    alias: aliasRows,
  };
}

// The counts and distributions the document promises; the generator refuses to
// write a document that breaks one.
export function checkContent(c) {
  expect('palace rows', c.palace.length, 9);
  expect('gua rows', c.gua.length, 72);
  expect('symbol rows', c.symbol.length, 89);
  expect('symbol_gua rows', c.symbol_gua.length, 144);
  expect('alias rows', c.alias.length, 257);
  const perSymbol = new Map(c.symbol.map((s) => [s.id, []]));
  for (const l of c.symbol_gua) perSymbol.get(l.symbol_id).push(l);
  const sizes = [...perSymbol.values()].map((l) => l.length);
  const countOf = (n) => sizes.filter((s) => s === n).length;
  expect('symbols with 1/2/3/8 links', [countOf(1), countOf(2), countOf(3), countOf(8)], [47, 39, 1, 2]);
  const principal = [...perSymbol.values()].map((l) => l.filter((x) => x.weight === 3).length);
  expect('symbols with one weight-3 link', principal.filter((n) => n === 1).length, 58);
  expect('symbols with several weight-3 links', principal.filter((n) => n > 1).length, 0);
  const pairs = new Set(c.symbol_gua.map((l) => `${l.symbol_id}>${l.gua_id}`));
  expect('distinct links', pairs.size, 144);
  const runs = c.alias.map((a) => a.kind === 'synonym' && a.target_type === 'symbol');
  expect('symbol synonym run', runs.lastIndexOf(true), 154);
  const withSynonyms = new Set(c.alias.filter((a) => a.target_type === 'symbol').map((a) => a.target_id));
  expect('symbols with synonyms', withSynonyms.size, 85);
  const terms = new Map();
  for (const a of c.alias) terms.set(a.term, (terms.get(a.term) ?? 0) + 1);
  expect(
    'repeated terms',
    [...terms]
      .filter(([, n]) => n > 1)
      .map(([t]) => t)
      .sort(),
    ['土', '木', '金', '鼎'].sort(),
  );
}

export async function canonicalText(value) {
  const { default: createVeydraCore } = await import(pathToFileURL(corePath).href);
  // The binary sits beside the glue; the glue only fetches it as a browser would.
  const core = await createVeydraCore({ wasmBinary: readFileSync(corePath.replace(/\.mjs$/, '.wasm')) });
  const answer = JSON.parse(core.call('canonicalJson', JSON.stringify({ value })));
  if (!answer.ok || !answer.value.ok) fail(`canonicalJson refused the content: ${JSON.stringify(answer)}`);
  return answer.value.text;
}

async function main() {
  const content = buildContent();
  checkContent(content);
  const digest = createHash('sha256')
    .update(await canonicalText(content), 'utf8')
    .digest('hex');
  const counts = { palace: 9, gua: 72, symbol: 89, symbol_gua: 144, alias: 257 };
  const document = { ...header, counts, checksum: `sha256:${digest}`, content };
  const text = JSON.stringify(document, null, 1) + '\n';
  if (process.argv.includes('--check')) {
    if (readFileSync(outputPath, 'utf8') !== text) fail('jiugong-public-kb.json is stale: run generate.mjs');
    console.log('up to date', document.checksum);
  } else {
    writeFileSync(outputPath, text);
    console.log('wrote', outputPath, document.checksum);
  }
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  main().catch((e) => {
    console.error(e.message);
    process.exit(1);
  });
}
