// What a person waits for in Chromium, each beside a baseline taken in the
// same run: a keystroke in the search field until the frame that shows its
// rows (list and workbench) against the same keys in a plain input; a save in
// the workbench from the click on "保存" until the drawer shows the saved
// text, against a raw write + flush + rename + folder flush of the same bytes;
// opening a record's detail until its number links are on screen.
//
// The store text reaches the page as the host's answer does; the stand-in
// bridge's save_store only turns the text into bytes, as any bridge must, so a
// save's figure is the page's own part, to be read beside the raw write. The
// real bridge and disk are measured in the host (scripts/bench.sh).
// Build the interface first (npm run build -w ui).
//   VEYDRA_BENCH_COUNTS=1000,20000 VEYDRA_BENCH_OUT=figures.jsonl \
//     npx vitest bench --run --config bench/vitest.bench.config.ts bench/user_view.bench.ts   (from ui/)
import { appendFileSync, closeSync, fsyncSync, mkdtempSync, openSync, renameSync, rmSync, writeSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, bench, describe } from 'vitest';
import type { Page } from 'playwright-core';
import { openApp, sharedBrowser } from '../e2e/harness';
import { mixedStore, typedQueries as typed } from './records';

const counts = (process.env.VEYDRA_BENCH_COUNTS ?? '1000,5000,20000').split(',').map(Number);
const out = process.env.VEYDRA_BENCH_OUT;
const dir = mkdtempSync(join(tmpdir(), 'veydra-user-view-'));

const figures = new Map<string, number[]>();
const note = (count: number, name: string, values: number[]) => {
  const key = `${count}\t${name}`;
  figures.set(key, [...(figures.get(key) ?? []), ...values]);
};
const quantile = (xs: number[], q: number) => {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor(s.length * q))];
};

afterAll(() => {
  rmSync(dir, { recursive: true, force: true });
  console.log('what a person waits for, in Chromium (ms)');
  for (const [key, xs] of figures) {
    const [count, name] = key.split('\t');
    const line = { count: Number(count), name, median: quantile(xs, 0.5), p95: quantile(xs, 0.95), samples: xs.length };
    console.log(
      `  ${count.padStart(6)}  ${name.padEnd(40)} median ${line.median.toFixed(1)}, p95 ${line.p95.toFixed(1)}  (${xs.length})`,
    );
    // The stand-in bridge's part of a save is one of the parts behind the real window's figure.
    const component = name.includes('stand-in') || undefined;
    if (out) appendFileSync(out, JSON.stringify({ source: 'chromium', ...line, component }) + '\n');
  }
});

// What the host does to the disk for save_store, minus its JSON check.
function rawWrite(target: string, bytes: Uint8Array | string): void {
  const fd = openSync(target + '.tmp', 'w');
  try {
    if (typeof bytes === 'string') writeSync(fd, bytes);
    else writeSync(fd, bytes);
    fsyncSync(fd);
  } finally {
    closeSync(fd);
  }
  renameSync(target + '.tmp', target);
  const folder = openSync(dir, 'r');
  try {
    fsyncSync(folder);
  } finally {
    closeSync(folder);
  }
}

async function openStore(hash: string, text: string, wide: boolean) {
  const app = await openApp({
    hash,
    waitFor: false,
    beforeLoad: async (page) => {
      if (wide) await page.setViewportSize({ width: 1280, height: 840 });
      await page.route('**/__bench/store.json', (route) => route.fulfill({ body: text, contentType: 'application/json' }));
      await page.addInitScript(() => {
        const raw = async (command: string, args: { json?: string }) => {
          if (command === 'load_store') return (await fetch('/__bench/store.json')).text();
          // Any bridge turns the text into bytes; the disk's part is the raw write, measured beside.
          if (command === 'save_store') new TextEncoder().encode(args.json);
          return null;
        };
        (window as unknown as { __veydraHost: unknown }).__veydraHost = {
          invoke: (command: string, args: { json?: string }) =>
            raw(command, args).then(
              (value: unknown) => ({ ok: true, value }),
              (e: unknown) => ({ ok: false, error: String((e as Error)?.message ?? e) }),
            ),
        };
      });
    },
  });
  return app;
}

// In the page: from each key's first event (keydown, or beforeinput for text
// the keyboard inserts) to the task after the next frame, which has painted
// whatever that key rendered. Keys are sent just after a frame, so that figure
// holds the wait for the display's next frame too; beside it, the page's own
// part: the key's events up to the end of its input event (the screen has
// rendered by then; the layout the field's caret needs anyway is taken there)
// plus the frame's work after its animation callbacks (style, layout, paint).
const installKeyClock = () => {
  const w = window as unknown as { __frames: number[]; __busy: number[] };
  w.__frames = [];
  w.__busy = [];
  let pending = false;
  let t0 = 0;
  let task = 0;
  const start = (e: Event) => {
    if (pending) return;
    pending = true;
    t0 = e.timeStamp;
    task = 0;
    requestAnimationFrame(() => {
      const f0 = performance.now();
      const ch = new MessageChannel();
      ch.port1.onmessage = () => {
        pending = false;
        const now = performance.now();
        w.__frames.push(now - t0);
        w.__busy.push((task || f0 - t0) + (now - f0));
      };
      ch.port2.postMessage(0);
    });
  };
  window.addEventListener('input', () => {
    if (!pending || task) return;
    void document.documentElement.offsetHeight;
    task = performance.now() - t0;
  });
  document.addEventListener('keydown', start, true);
  document.addEventListener('beforeinput', start, true);
};

/** Real key events from one query to the next: backspaces, then the new characters. */
async function typeSequence(page: Page): Promise<{ frames: number[]; busy: number[] }> {
  await page.evaluate(installKeyClock);
  let shown = '';
  let n = 0;
  const wait = async () => {
    n++;
    await page.waitForFunction((k) => (window as unknown as { __frames: number[] }).__frames.length >= k, n, { polling: 'raf' });
  };
  for (const next of typed) {
    const was = [...shown];
    const will = [...next];
    let common = 0;
    while (common < was.length && common < will.length && was[common] === will[common]) common++;
    for (let k = was.length; k > common; k--) {
      await page.keyboard.press('Backspace');
      await wait();
    }
    for (const ch of will.slice(common)) {
      if (/^[\x20-\x7e]$/.test(ch)) await page.keyboard.press(ch === ' ' ? 'Space' : ch);
      else await page.keyboard.insertText(ch);
      await wait();
    }
    shown = next;
  }
  return page.evaluate(() => {
    const w = window as unknown as { __frames: number[]; __busy: number[] };
    return { frames: w.__frames, busy: w.__busy };
  });
}

async function plainInputKeys(): Promise<{ frames: number[]; busy: number[] }> {
  const context = await (await sharedBrowser()).newContext({ viewport: { width: 420, height: 860 }, locale: 'zh-CN' });
  try {
    const page = await context.newPage();
    await page.setContent('<!doctype html><meta charset="utf-8"><input aria-label="plain">');
    await page.locator('input').focus();
    return await typeSequence(page);
  } finally {
    await context.close();
  }
}

// In the page: the rules of the search, written the plain way (split, tier
// per keyword, sort, first 50), timed for each state of the typed sequence over
// the same records; the floor a keystroke's own work stands on.
async function plainSearch(page: Page): Promise<number[]> {
  return page.evaluate(async (states: string[]) => {
    interface Row {
      id: string;
      shu: number;
      content: string;
      occurred_at: string | null;
      created_at: string;
      deleted_at: string | null;
    }
    const doc = (await (await fetch('/__bench/store.json')).json()) as { records: Row[] };
    const rows = doc.records.filter((r) => r.deleted_at === null);
    const when = (r: Row) => r.occurred_at ?? r.created_at;
    const tier = (r: Row, k: string) => {
      if (/^[0-9]+$/.test(k)) {
        if (Number(k) === r.shu) return 1;
        if (r.content.includes(k)) return 2;
        return String(r.shu).includes(k) ? 3 : 0;
      }
      if (r.content.includes(k)) return 2;
      for (const ch of k) if (!r.content.includes(ch)) return 0;
      return 4;
    };
    const times: number[] = [];
    for (const q of states) {
      const t = performance.now();
      const keys = q.trim().split(/\s+/u).filter(Boolean);
      let shown: Row[];
      if (keys.length === 0) {
        shown = [...rows].sort((a, b) => a.shu - b.shu).slice(0, 50);
      } else {
        const hits: { r: Row; t: number }[] = [];
        for (const r of rows) {
          let worst = 0;
          for (const k of keys) {
            const t = tier(r, k);
            if (t === 0) {
              worst = 0;
              break;
            }
            worst = Math.max(worst, t);
          }
          if (worst) hits.push({ r, t: worst });
        }
        hits.sort(
          (a, b) => a.t - b.t || (when(a.r) < when(b.r) ? 1 : when(a.r) > when(b.r) ? -1 : 0) || (a.r.id < b.r.id ? -1 : 1),
        );
        shown = hits.slice(0, 50).map((h) => h.r);
      }
      if (shown.length < 0) throw new Error('unreachable');
      times.push(performance.now() - t);
    }
    return times;
  }, typed);
}

async function searchKeys(count: number, text: string, hash: '#/' | '#/pc'): Promise<{ frames: number[]; busy: number[] }> {
  const app = await openStore(hash, text, hash === '#/pc');
  try {
    await app.page
      .locator(hash === '#/pc' ? '.rtable' : '.numsection')
      .first()
      .waitFor({ timeout: 120_000 });
    await app.page.getByRole('button', { name: '打开号码搜索' }).click();
    await app.page.locator('.sheet__field input').focus();
    const keys = await typeSequence(app.page);
    if (hash === '#/') note(count, 'keystroke, plain JS search of the same rules', await plainSearch(app.page));
    return keys;
  } finally {
    await app.close();
  }
}

// In the page: from the click on `selector` until the task after the frame in
// which `done` first holds.
function clickToFrame(page: Page, selector: string, done: string): Promise<number> {
  return page.evaluate(
    ({ selector, done }) =>
      new Promise<number>((resolve, reject) => {
        const target = document.querySelector<HTMLElement>(selector);
        if (!target) return reject(new Error(`nothing at ${selector}`));
        const check = new Function(`return (${done});`) as () => boolean;
        setTimeout(
          () =>
            reject(
              new Error(
                `not done after 60 s: ${done}; ${document.querySelector('.pc__dialog')?.textContent ?? 'no dialog'} / ${document.querySelector('.pc__drawer')?.textContent ?? 'no drawer'}`,
              ),
            ),
          60_000,
        );
        target.addEventListener(
          'click',
          (e) => {
            const t0 = e.timeStamp;
            const frame = () =>
              requestAnimationFrame(() => {
                if (!check()) return frame();
                const ch = new MessageChannel();
                ch.port1.onmessage = () => resolve(performance.now() - t0);
                ch.port2.postMessage(0);
              });
            frame();
          },
          { once: true, capture: true },
        );
        target.click();
      }),
    { selector, done },
  );
}

async function workbenchSaves(count: number, text: string, times: number): Promise<number[]> {
  const app = await openStore('#/pc', text, true);
  const { page } = app;
  const out: number[] = [];
  try {
    await page.locator('.rtable').waitFor({ timeout: 120_000 });
    // Rows whose number every type and role allows, so the form saves as it stands.
    const fine = await page.$$eval('.rtable tbody tr', (rows) =>
      rows.flatMap((r, n) => (Number(r.querySelector('.rtable__num')?.textContent) <= 12 ? [n] : [])),
    );
    for (let k = 0; k < times; k++) {
      await page.locator('.rtable tbody tr').nth(fine[k]).locator('.rtable__open').click();
      await page.locator('.pc__drawer').getByRole('button', { name: '编辑' }).click();
      const field = page.locator('#compose-desc');
      await field.waitFor();
      // The form fills in once the record is read.
      await page.waitForFunction(() => (document.querySelector<HTMLTextAreaElement>('#compose-desc')?.value ?? '') !== '');
      const content = `改过的第 ${k} 条：两只白鹭飞走`;
      await field.fill(content);
      const saveButton = page.locator('.pc__dialog').getByRole('button', { name: '保存', exact: true });
      await saveButton.evaluate((b) => b.setAttribute('data-bench-save', ''));
      out.push(
        await clickToFrame(
          page,
          '[data-bench-save]',
          `document.querySelector('.pc__drawer .detail__content')?.textContent === ${JSON.stringify(content)}`,
        ),
      );
    }
    // The stand-in bridge alone: save_store of the whole document from the page.
    note(
      count,
      'save, stand-in bridge save_store',
      await page.evaluate(async () => {
        const host = (window as unknown as { __veydraHost: { invoke: (c: string, a: object) => Promise<unknown> } }).__veydraHost;
        const json = await (await fetch('/__bench/store.json')).text();
        const times: number[] = [];
        for (let k = 0; k < 3; k++) {
          const t = performance.now();
          await host.invoke('save_store', { json });
          times.push(performance.now() - t);
        }
        return times;
      }),
    );
    return out;
  } finally {
    await app.close();
  }
}

function rawWrites(text: string, times: number): number[] {
  const bytes = Buffer.from(text, 'utf8');
  const target = join(dir, 'raw.json');
  const out: number[] = [];
  for (let k = 0; k < times; k++) {
    const t = performance.now();
    rawWrite(target, bytes);
    out.push(performance.now() - t);
  }
  return out;
}

/** Ids of records whose draw another live record shares, so their detail shows links. */
function linkedIds(text: string, n: number): string[] {
  const rows = (JSON.parse(text) as { records: { id: string; source: string | null; shu: number }[] }).records;
  const bySource = new Map<string, Set<number>>();
  for (const r of rows)
    if (r.source && r.source.includes('.')) bySource.set(r.source, (bySource.get(r.source) ?? new Set()).add(r.shu));
  return rows
    .filter((r) => r.source && (bySource.get(r.source)?.size ?? 0) > 1)
    .slice(0, n)
    .map((r) => r.id);
}

async function detailOpens(text: string, times: number): Promise<number[]> {
  const app = await openStore('#/', text, false);
  const { page } = app;
  const out: number[] = [];
  try {
    await page.locator('.numsection').first().waitFor({ timeout: 120_000 });
    for (const id of linkedIds(text, times)) {
      // From the route change, as a row's click makes it, to the frame with the links.
      out.push(
        await page.evaluate(
          (id) =>
            new Promise<number>((resolve) => {
              const t0 = performance.now();
              location.hash = `#/r/${id}`;
              const frame = () =>
                requestAnimationFrame(() => {
                  if (!document.querySelector('.detail__link')) return frame();
                  const ch = new MessageChannel();
                  ch.port1.onmessage = () => resolve(performance.now() - t0);
                  ch.port2.postMessage(0);
                });
              frame();
            }),
          id,
        ),
      );
      await page.evaluate(() => (location.hash = '#/'));
      await page.locator('.numsection').first().waitFor();
    }
    return out;
  } finally {
    await app.close();
  }
}

// vitest bench reports a failing bench only as missing figures; say why.
const said = (work: () => Promise<void>) => async () => {
  try {
    await work();
  } catch (e) {
    console.error(`bench failed: ${(e as Error)?.stack ?? e}`);
    throw e;
  }
};

for (const count of counts) {
  describe(`${count} records`, () => {
    const text = mixedStore(count);
    bench(
      `keystrokes (${count})`,
      said(async () => {
        const keys = (name: string, { frames, busy }: { frames: number[]; busy: number[] }) => {
          note(count, `keystroke, ${name}`, frames);
          note(count, `keystroke busy, ${name}`, busy);
        };
        // Alternating, so a busy moment of the machine falls on both sides.
        keys('plain input', await plainInputKeys());
        keys('list', await searchKeys(count, text, '#/'));
        keys('plain input', await plainInputKeys());
        keys('workbench', await searchKeys(count, text, '#/pc'));
      }),
      { iterations: 2, time: 0, warmupIterations: 0 },
    );
    bench(
      `save in the workbench (${count})`,
      said(async () => {
        note(count, 'save, raw write', rawWrites(text, 3));
        note(count, 'save, click to drawer painted', await workbenchSaves(count, text, 3));
        note(count, 'save, raw write', rawWrites(text, 3));
      }),
      { iterations: 2, time: 0, warmupIterations: 0 },
    );
    bench(
      `detail open (${count})`,
      said(async () => note(count, 'detail open to links painted', await detailOpens(text, 5))),
      {
        iterations: 1,
        time: 0,
        warmupIterations: 0,
      },
    );
  });
}
