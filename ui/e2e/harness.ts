// Opens the built interface (ui/dist) in Debian's Chromium for an end-to-end
// test. A tiny static server on a loopback port and one browser are started
// lazily, once per test file, and stopped after the file's last test; every
// `openApp` gets a fresh browser context, so IndexedDB starts empty and local
// storage holds only the markers of an earlier first start (so the shipped
// build's seeding leaves the records empty) unless `firstStart` asks for a
// profile that has never run the build.
//
//   const { page, close } = await openApp({ hash: '#/settings',
//     localStorage: { 'kq-almanac.settings': '{"theme":"pu"}' } });
//   expect(await page.getAttribute('html', 'data-theme')).toBe('pu');
//   await close();
import { createServer, type Server } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import { afterAll } from 'vitest';
import { chromium, type Browser, type BrowserContext, type Page } from 'playwright-core';
import { loadCore } from '../core';
import { seedingMarkers } from '../core/datasets';
import { keySuffixOfPath } from '../core/records';
import { buildDefines } from '../build_info';

// VEYDRA_UI_DIST points at another build folder (e.g. one built with --outDir of its own).
export const distDir = resolve(process.env.VEYDRA_UI_DIST ?? fileURLToPath(new URL('../dist', import.meta.url)));
export const chromiumPath = process.env.VEYDRA_CHROMIUM ?? '/usr/bin/chromium';

const mimeTypes: Record<string, string> = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json; charset=utf-8',
  '.wasm': 'application/wasm',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
  '.webp': 'image/webp',
  '.ico': 'image/x-icon',
  '.woff2': 'font/woff2',
  '.txt': 'text/plain; charset=utf-8',
};

export interface OpenAppOptions {
  /** Address fragment to open, with or without the leading "#" ("" = none). */
  hash?: string;
  /** Local storage entries written before any script of the page runs. */
  localStorage?: Record<string, string>;
  /** A profile that never ran this build: no seeding markers, so start-up seeds as on a new installation. */
  firstStart?: boolean;
  /** Runs on the fresh page before navigation (routes, init scripts, listeners). */
  beforeLoad?: (page: Page) => Promise<unknown>;
  /** Selector to wait for instead of the default "the root element has content"; false waits for nothing more. */
  waitFor?: string | false;
  /** Page path under dist/ (default "index.html"). */
  path?: string;
  /** Origin of another build's server (serveFolder) instead of ui/dist's. */
  origin?: string;
  /** When navigation counts as done (default "load"); "commit" for pages whose resources are held back. */
  waitUntil?: 'load' | 'domcontentloaded' | 'commit';
}

export interface OpenApp {
  page: Page;
  context: BrowserContext;
  /** The page's base address, e.g. http://127.0.0.1:40123/index.html */
  url: string;
  /** Uncaught page errors and console errors seen so far. */
  errors: string[];
  close: () => Promise<void>;
}

let server: Server | null = null;
let origin: Promise<string> | null = null;
let browser: Promise<Browser> | null = null;
const contexts = new Set<BrowserContext>();

async function serve(dir: string, req: { url?: string }, res: import('node:http').ServerResponse): Promise<void> {
  let pathname: string;
  try {
    pathname = decodeURIComponent(new URL(req.url ?? '/', 'http://x').pathname);
  } catch {
    res.writeHead(400).end();
    return;
  }
  const file = normalize(join(dir, pathname === '/' ? 'index.html' : pathname));
  if (file !== dir && !file.startsWith(dir + sep)) {
    res.writeHead(403).end();
    return;
  }
  try {
    if (!(await stat(file)).isFile()) throw new Error('not a file');
    const body = await readFile(file);
    res.writeHead(200, {
      'content-type': mimeTypes[extname(file)] ?? 'application/octet-stream',
      'cache-control': 'no-store',
    });
    res.end(body);
  } catch {
    res.writeHead(404, { 'content-type': 'text/plain' }).end('not found');
  }
}

/** The static server's origin (http://127.0.0.1:<port>), started on first use. */
export function serverOrigin(): Promise<string> {
  origin ??= new Promise((resolveOrigin, reject) => {
    const s = createServer((req, res) => void serve(distDir, req, res));
    s.on('error', reject);
    s.listen(0, '127.0.0.1', () => {
      server = s;
      const address = s.address();
      if (address && typeof address === 'object') resolveOrigin(`http://127.0.0.1:${address.port}`);
      else reject(new Error('loopback server has no port'));
    });
  });
  return origin;
}

/**
 * Serves another build folder (one made with other build flags) on a loopback
 * port of its own; `close` stops it.
 */
export async function serveFolder(dir: string): Promise<{ origin: string; close: () => Promise<void> }> {
  const root = resolve(dir);
  const s = createServer((req, res) => void serve(root, req, res));
  await new Promise<void>((done, fail) => {
    s.on('error', fail);
    s.listen(0, '127.0.0.1', () => done());
  });
  const address = s.address();
  if (!address || typeof address !== 'object') throw new Error('loopback server has no port');
  return { origin: `http://127.0.0.1:${address.port}`, close: () => new Promise<void>((r) => s.close(() => r())) };
}

/** The file's browser, started on first use. */
export function sharedBrowser(): Promise<Browser> {
  browser ??= chromium.launch({
    executablePath: chromiumPath,
    args: [
      '--disable-gpu',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--no-first-run',
      '--disable-quic',
    ],
  });
  return browser;
}

/**
 * The markers a first start of any build leaves on the page at `pagePath`
 * (with that deployment's key suffix): with them, start-up finds its seeding
 * done and the records start empty.
 */
export async function seedingDoneMarkers(pagePath = '/index.html'): Promise<Record<string, string>> {
  await loadCore();
  const suffix = keySuffixOfPath(pagePath, `v${JSON.parse(buildDefines().__VEYDRA_VERSION__)}`);
  const out: Record<string, string> = {};
  for (const demo of [false, true])
    for (const builtinData of [false, true]) {
      const markers = seedingMarkers({ demo, seedDemoData: true, builtinData });
      for (const key of [markers?.records, markers?.predictions]) if (key) out[key + suffix] = '1';
    }
  return out;
}

/** For a context a test opens itself: every page of it finds the seeding of `pagePath` done. */
export async function holdSeedingDone(context: BrowserContext, pagePath: string): Promise<void> {
  await context.addInitScript(
    (entries: Record<string, string>) => {
      for (const [k, v] of Object.entries(entries)) if (localStorage.getItem(k) === null) localStorage.setItem(k, v);
    },
    await seedingDoneMarkers(pagePath),
  );
}

export async function openApp(options: OpenAppOptions = {}): Promise<OpenApp> {
  const [base, b] = await Promise.all([options.origin ?? serverOrigin(), sharedBrowser()]);
  const context = await b.newContext({ viewport: { width: 420, height: 860 }, locale: 'zh-CN' });
  contexts.add(context);
  const page = await context.newPage();
  const errors: string[] = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(m.text());
  });
  const pagePath = `/${(options.path ?? 'index.html').split('?')[0]}`;
  const stored = { ...(options.firstStart ? {} : await seedingDoneMarkers(pagePath)), ...options.localStorage };
  if (Object.keys(stored).length > 0) {
    await page.addInitScript((entries: Record<string, string>) => {
      // Only on the first document of this context: a reload must see what the
      // page itself stored since, not the seed again.
      if (sessionStorage.getItem('__seeded') === '1') return;
      sessionStorage.setItem('__seeded', '1');
      for (const [k, v] of Object.entries(entries)) localStorage.setItem(k, v);
    }, stored);
  }
  if (options.beforeLoad) await options.beforeLoad(page);
  const url = `${base}/${options.path ?? 'index.html'}`;
  const hash = options.hash ? (options.hash.startsWith('#') ? options.hash : `#${options.hash}`) : '';
  await page.goto(url + hash, { waitUntil: options.waitUntil ?? 'load' });
  if (typeof options.waitFor === 'string') await page.waitForSelector(options.waitFor);
  else if (options.waitFor === undefined)
    await page.waitForFunction(() => (document.getElementById('root')?.childElementCount ?? 0) > 0);
  const close = async () => {
    contexts.delete(context);
    await context.close().catch(() => undefined);
  };
  return { page, context, url, errors, close };
}

afterAll(async () => {
  for (const c of contexts) await c.close().catch(() => undefined);
  contexts.clear();
  if (browser) await (await browser).close().catch(() => undefined);
  browser = null;
  if (server) await new Promise<void>((r) => server!.close(() => r()));
  server = null;
  origin = null;
});
