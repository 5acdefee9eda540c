// Builds the editor page into one self-contained file, dist/index.html, with
// its style and script inlined, and dist/content-security-policy.txt, the
// policy the service sends with it: the page may run exactly that script and
// that style (by their SHA-256) and talk only to its own origin.
//
//   node editor/build.mjs        (from ui/; npm run build does it)
//   → "editor page: editor/dist/index.html 40,488 bytes"
import { createHash } from 'node:crypto';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'vite';

const here = dirname(fileURLToPath(import.meta.url));
const outDir = join(here, 'dist');

const output = await build({
  configFile: false,
  root: here,
  logLevel: 'warn',
  build: {
    write: false,
    target: 'es2022',
    minify: true,
    cssMinify: true,
    cssCodeSplit: false,
    lib: { entry: join(here, 'main.ts'), formats: ['iife'], name: 'veydraEditor', fileName: () => 'editor.js', cssFileName: 'editor' },
  },
});
const files = (Array.isArray(output) ? output : [output]).flatMap((o) => o.output);
const text = (f) => (f.type === 'chunk' ? f.code : typeof f.source === 'string' ? f.source : new TextDecoder().decode(f.source));
const script = files.filter((f) => f.type === 'chunk').map(text).join('\n').trim();
const style = files.filter((f) => f.fileName.endsWith('.css')).map(text).join('\n').trim();
if (!script || !style) throw new Error('the editor build gave no script or no style');
// Inlined text must not end its own element early.
if (/<\/script/i.test(script) || /<\/style/i.test(style)) throw new Error('the editor script or style holds a closing tag');

const template = readFileSync(join(here, 'index.html'), 'utf8');
const page = template
  .replace('<!--editor-style-->', () => `<style>${style}</style>`)
  .replace('<!--editor-script-->', () => `<script>${script}</script>`);
if (page === template || page.includes('<!--editor-')) throw new Error('index.html lacks the style or script marker');

const sha = (s) => `'sha256-${createHash('sha256').update(s, 'utf8').digest('base64')}'`;
const policy = [
  "default-src 'none'",
  `script-src ${sha(script)}`,
  `style-src ${sha(style)}`,
  "connect-src 'self'",
  "form-action 'none'",
  "frame-ancestors 'none'",
  "base-uri 'none'",
].join('; ');

mkdirSync(outDir, { recursive: true });
writeFileSync(join(outDir, 'index.html'), page);
writeFileSync(join(outDir, 'content-security-policy.txt'), policy);
console.log(`editor page: ${join('editor', 'dist', 'index.html')} ${Buffer.byteLength(page).toLocaleString('en')} bytes`);
