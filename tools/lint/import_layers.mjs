// Checks that the interface's imports point one way: no import circle between
// its files, no folder importing a folder of a higher layer (the frame never
// imports a screen, a screen never imports start-up), and no screen importing
// another screen: screens meet only in start-up's registry, which hands each
// frame (the phone-style one and the workbench) the screens it shows.
// A folder that stands apart (the online editor page, its own build) imports
// nothing from the rest of the tree, and nothing else imports it.
//
//   node tools/lint/import_layers.mjs ui
//   → "ui: 142 files, 431 imports, no circle, layers point one way", exit 0;
//     otherwise each circle, each upward import, each import between
//     screens and each import across the editor's edge on its own line, exit 1.
//
// Type-only imports count: a circle of types still ties the files together.
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { dirname, join, relative, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import ts from 'typescript';

// Lowest first: a folder may import its own layer and the layers before it.
// Folders not named here (end-to-end tests, benchmarks, entry points) are not
// ranked, and a unit test may reach above its folder to test pieces together.
export const uiLayers = [
  ['core', 'knowledge'],
  ['platform', 'settings'],
  ['store', 'predictions'],
  ['seeding'],
  ['frame'],
  ['records'],
  ['screens'],
  ['startup'],
];

// Folders whose subfolders do not import one another; a file directly inside
// such a folder belongs to none of them and may import none of them.
export const uiIslands = ['screens'];

// Folders built on their own: no import crosses their edge, either way, tests included.
export const separateFolders = ['editor'];

const sourceExtensions = ['.ts', '.tsx'];
const skippedFolders = new Set(['node_modules', 'dist', 'wasm']);

/** Every .ts/.tsx file under `root`, as paths relative to it with '/' separators. */
export function sourceFiles(root) {
  const out = [];
  const walk = (dir) => {
    for (const name of readdirSync(dir)) {
      const path = join(dir, name);
      if (statSync(path).isDirectory()) {
        if (!skippedFolders.has(name)) walk(path);
      } else if (sourceExtensions.some((e) => name.endsWith(e)) && !name.endsWith('.d.ts')) {
        out.push(relative(root, path).split(sep).join('/'));
      }
    }
  };
  walk(root);
  return out.sort();
}

/** The relative specifiers a source text imports, re-exports or loads dynamically. */
export function importSpecifiers(text) {
  const relativeName = (s) => s === '.' || s === '..' || s.startsWith('./') || s.startsWith('../');
  return ts
    .preProcessFile(text, true, true)
    .importedFiles.map((f) => f.fileName)
    .filter(relativeName);
}

/** The file a relative specifier names, or null when it is not one of `files` (styles, assets). */
export function resolveSpecifier(from, specifier, files) {
  const base = join(dirname(from), specifier).split(sep).join('/');
  const candidates = [base, ...sourceExtensions.map((e) => base + e), ...sourceExtensions.map((e) => `${base}/index${e}`)];
  return candidates.find((c) => files.has(c)) ?? null;
}

/** file → files it imports, over the tree under `root`. */
export function importGraph(root) {
  const list = sourceFiles(root);
  const files = new Set(list);
  const graph = new Map();
  for (const file of list) {
    const targets = new Set();
    for (const s of importSpecifiers(readFileSync(join(root, file), 'utf8'))) {
      const target = resolveSpecifier(file, s, files);
      if (target !== null && target !== file) targets.add(target);
    }
    graph.set(file, [...targets].sort());
  }
  return graph;
}

/**
 * The circles of `graph`: one list of files per strongly connected group of
 * more than one file (Tarjan's algorithm), each starting at its first file.
 */
export function findCircles(graph) {
  let counter = 0;
  const index = new Map();
  const low = new Map();
  const stack = [];
  const onStack = new Set();
  const circles = [];
  const visit = (v) => {
    index.set(v, counter);
    low.set(v, counter);
    counter++;
    stack.push(v);
    onStack.add(v);
    for (const w of graph.get(v) ?? []) {
      if (!index.has(w)) {
        visit(w);
        low.set(v, Math.min(low.get(v), low.get(w)));
      } else if (onStack.has(w)) {
        low.set(v, Math.min(low.get(v), index.get(w)));
      }
    }
    if (low.get(v) === index.get(v)) {
      const group = [];
      let w;
      do {
        w = stack.pop();
        onStack.delete(w);
        group.push(w);
      } while (w !== v);
      if (group.length > 1) circles.push(group.sort());
    }
  };
  for (const v of [...graph.keys()].sort()) if (!index.has(v)) visit(v);
  return circles.sort((a, b) => (a[0] < b[0] ? -1 : 1));
}

const isTest = (file) => /\.test\.tsx?$/.test(file);

function layerOf(file, layers) {
  const top = file.split('/')[0];
  const k = layers.findIndex((names) => names.includes(top));
  return k < 0 ? null : k;
}

/** Imports from a ranked folder into a folder of a higher layer, as "from → to". */
export function upwardImports(graph, layers = uiLayers) {
  const out = [];
  for (const [from, targets] of graph) {
    if (isTest(from)) continue;
    const a = layerOf(from, layers);
    if (a === null) continue;
    for (const to of targets) {
      const b = layerOf(to, layers);
      if (b !== null && b > a) out.push(`${from} → ${to}`);
    }
  }
  return out.sort();
}

// "screens/compose" for screens/compose/form.tsx; "screens/registry.tsx" for a
// file directly in the folder; null outside the island folders.
function islandOf(file, islands) {
  const parts = file.split('/');
  if (!islands.includes(parts[0])) return null;
  return parts.length > 2 ? `${parts[0]}/${parts[1]}` : file;
}

/** Imports from one subfolder of an island folder into another, as "from → to". */
export function crossIslandImports(graph, islands = uiIslands) {
  const out = [];
  for (const [from, targets] of graph) {
    if (isTest(from)) continue;
    const a = islandOf(from, islands);
    if (a === null) continue;
    for (const to of targets) {
      const b = islandOf(to, islands);
      if (b !== null && b !== a) out.push(`${from} → ${to}`);
    }
  }
  return out.sort();
}

/** Imports into or out of a separate folder, as "from → to". */
export function crossingImports(graph, separate = separateFolders) {
  const out = [];
  const top = (file) => file.split('/')[0];
  for (const [from, targets] of graph) {
    for (const to of targets) {
      if (top(from) !== top(to) && (separate.includes(top(from)) || separate.includes(top(to)))) out.push(`${from} → ${to}`);
    }
  }
  return out.sort();
}

/** The check as the test command runs it: the lines to print and whether it passed. */
export function checkTree(root, layers = uiLayers, islands = uiIslands, separate = separateFolders) {
  const graph = importGraph(root);
  const circles = findCircles(graph);
  const upward = upwardImports(graph, layers);
  const across = crossIslandImports(graph, islands);
  const crossing = crossingImports(graph, separate);
  const edges = [...graph.values()].reduce((n, t) => n + t.length, 0);
  const name = relative(process.cwd(), root) || '.';
  const lines = [];
  for (const c of circles) lines.push(`import circle of ${c.length} files: ${c.join(', ')}`);
  for (const u of upward) lines.push(`import against the layers: ${u}`);
  for (const x of across) lines.push(`import between screens: ${x}`);
  for (const c of crossing) lines.push(`import across a separate folder: ${c}`);
  if (lines.length === 0) lines.push(`${name}: ${graph.size} files, ${edges} imports, no circle, layers point one way`);
  return { ok: circles.length + upward.length + across.length + crossing.length === 0, lines };
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const root = resolve(process.argv[2] ?? 'ui');
  const { ok, lines } = checkTree(root);
  for (const l of lines) (ok ? console.log : console.error)(l);
  process.exit(ok ? 0 : 1);
}
