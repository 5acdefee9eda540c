// The desktop program as a person runs it, each figure beside its baseline
// taken in the same run, alternating (the machine is shared: ratios hold,
// absolute times drift):
//
// - cold start of build/host/veydra itself, from the process start to the
//   rows painted, seen from outside (veydra_paint_watch: the screen stops
//   changing), against a blank WebKitGTK window (veydra_blank_window);
// - the Pss of the host and its child processes after idling, and the
//   processor seconds they spend idling after the rows paint and after a
//   scroll, against the blank window;
// - in the real window (veydra-automation): save_store of the whole document
//   through the bridge, and a save in the workbench from the click on "保存"
//   until the drawer shows the saved text, each against a raw write + fsync +
//   rename + fsync of the folder of the same bytes;
// - veydra-cli search and list against `cat store.json`.
//
// Needs a display and a session bus; scripts/bench.sh runs it as
//   xvfb-run -a -s "-screen 0 1280x840x24" dbus-run-session -- \
//     npx vitest bench --run --config bench/vitest.bench.config.ts bench/host_window.bench.ts   (from ui/)
// with VEYDRA_BENCH_COUNTS, VEYDRA_BENCH_RUNS and VEYDRA_BENCH_OUT (JSON lines).
import { execFileSync, spawnSync } from 'node:child_process';
import {
  appendFileSync,
  closeSync,
  existsSync,
  fsyncSync,
  mkdirSync,
  mkdtempSync,
  openSync,
  renameSync,
  rmSync,
  statSync,
  writeFileSync,
  writeSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { afterAll, bench, describe } from 'vitest';
import { startDrivenHost, type DrivenHost } from '../../host/testing/driven_host.mjs';
import { seedingDoneMarkers } from '../e2e/harness';
import { mixedStore } from './records';

const build = resolve(process.env.VEYDRA_BUILD_DIR ?? '../build');
const tools = {
  watch: join(build, 'host/bench/veydra_paint_watch'),
  blank: join(build, 'host/bench/veydra_blank_window'),
  host: join(build, 'host/veydra'),
  automation: join(build, 'host/veydra-automation'),
  cli: join(build, 'cli/veydra-cli'),
};
// vitest bench reports a failing bench only as missing figures; say why up front.
for (const [name, path] of Object.entries(tools))
  if (!existsSync(path)) throw new Error(`no ${name} at ${path}: run scripts/build.sh first`);

const counts = (process.env.VEYDRA_BENCH_COUNTS ?? '1000,4189,5000,20000,100000').split(',').map(Number);
const runs = Number(process.env.VEYDRA_BENCH_RUNS ?? 5);
const out = process.env.VEYDRA_BENCH_OUT;
const homes: string[] = [];
const lines: string[] = [];

function note(count: number, name: string, values: number[], extra: Record<string, unknown> = {}) {
  const s = [...values].sort((a, b) => a - b);
  const line = {
    source: 'host',
    count,
    name,
    median: s[s.length >> 1],
    p95: s[Math.min(s.length - 1, Math.floor(s.length * 0.95))],
    samples: s.length,
    ...extra,
  };
  lines.push(
    `  ${String(count).padStart(6)}  ${name.padEnd(44)} median ${line.median?.toFixed(2)}, p95 ${line.p95?.toFixed(2)}  (${s.length})`,
  );
  if (out) appendFileSync(out, JSON.stringify(line) + '\n');
}

afterAll(() => {
  console.log('the desktop program (ms, MB, s)');
  for (const line of lines) console.log(line);
  for (const h of homes) rmSync(h, { recursive: true, force: true });
});

// What the host does to the disk for save_store, minus its JSON check.
function rawWriteMs(dir: string, bytes: Buffer): number {
  const t = performance.now();
  const fd = openSync(join(dir, 'raw.json.tmp'), 'w');
  try {
    writeSync(fd, bytes);
    fsyncSync(fd);
  } finally {
    closeSync(fd);
  }
  renameSync(join(dir, 'raw.json.tmp'), join(dir, 'raw.json'));
  const folder = openSync(dir, 'r');
  try {
    fsyncSync(folder);
  } finally {
    closeSync(folder);
  }
  return performance.now() - t;
}

interface Watched {
  painted_ms: number | null;
  changes_ms: number[];
  timed_out: boolean;
  ended: boolean;
  pss_kb?: number;
  processes?: { comm: string; pss_kb: number }[];
  idle_cpu_s?: number;
  idle_repaints?: number;
  idle_changed_box?: number[] | null;
  scroll_changes?: number;
  scroll_idle_cpu_s?: number;
  scroll_idle_repaints?: number;
  scroll_idle_changed_box?: number[] | null;
  pss_after_scroll_kb?: number;
}

/** One start of `program` under the watcher; with `idle`, the idle figures too. */
function watched(program: string, dataHome: string, idle: boolean, picture?: string): Watched {
  const args = ['--quiet-ms', '1500', '--timeout-ms', '120000'];
  if (idle) args.push('--settle-ms', '1000', '--idle-ms', '5000', '--scroll', '640,560,6');
  else args.push('--settle-ms', '0', '--idle-ms', '0');
  if (picture) args.push('--final', picture);
  const text = execFileSync(tools.watch, [...args, '--', program], {
    env: { ...process.env, XDG_DATA_HOME: dataHome, TZ: 'UTC' },
    encoding: 'utf8',
    stdio: ['ignore', 'pipe', 'ignore'],
    timeout: 300_000,
  });
  const w = JSON.parse(text) as Watched;
  if (w.painted_ms === null || w.timed_out || w.ended) throw new Error(`${program} did not settle: ${text.slice(0, 300)}`);
  return w;
}

// In the page: the host's save_store of the whole document, once.
const saveOnce = `
  const done = arguments[arguments.length - 1];
  (async () => {
    const host = window.__veydraHost;
    window.__benchDoc ??= (await host.invoke('load_store', {})).value;
    const t = performance.now();
    const answer = await host.invoke('save_store', { json: window.__benchDoc });
    if (!answer.ok) throw new Error(answer.error);
    return performance.now() - t;
  })().then(done, (e) => done(String(e && e.message)));`;

// In the page: open row `k` of the table in the drawer, edit it, change its
// text, then time the click on "保存" until the frame after the drawer shows
// the new text.
const saveRow = `
  const [k, content, done] = arguments;
  const until = (what, test) => new Promise((ok, no) => {
    const t0 = performance.now();
    const look = () => { const v = test(); if (v) return ok(v); if (performance.now() - t0 > 60000) return no(new Error('no ' + what)); setTimeout(look, 10); };
    look();
  });
  const named = (root, name) => [...(root?.querySelectorAll('button') ?? [])].find((b) => (b.getAttribute('aria-label') ?? b.textContent).replace(/\\s/g, '') === name);
  (async () => {
    const rows = [...document.querySelectorAll('.rtable tbody tr')].filter((r) => Number(r.querySelector('.rtable__num')?.textContent) <= 12);
    rows[k].querySelector('.rtable__open').click();
    (await until('edit button', () => named(document.querySelector('.pc__drawer'), '编辑'))).click();
    const field = await until('filled form', () => { const f = document.querySelector('#compose-desc'); return f && f.value !== '' && f; });
    Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value').set.call(field, content);
    field.dispatchEvent(new Event('input', { bubbles: true }));
    const save = await until('save button', () => named(document.querySelector('.pc__dialog'), '保存'));
    await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
    return await new Promise((ok, no) => {
      setTimeout(() => no(new Error('drawer did not show the saved text')), 60000);
      save.addEventListener('click', (e) => {
        const t0 = e.timeStamp;
        const frame = () => requestAnimationFrame(() => {
          if (document.querySelector('.pc__drawer .detail__content')?.textContent !== content) return frame();
          const ch = new MessageChannel();
          ch.port1.onmessage = () => ok(performance.now() - t0);
          ch.port2.postMessage(0);
        });
        frame();
      }, { once: true, capture: true });
      save.click();
    });
  })().then(done, (e) => done(String(e && e.message)));`;

const waitForRows = `
  const done = arguments[arguments.length - 1];
  const look = () => document.querySelector('.rtable tbody tr') ? done(true) : setTimeout(look, 20);
  look();`;

async function inRealWindow(count: number, home: string, bytes: Buffer) {
  const host: DrivenHost = await startDrivenHost({
    binary: tools.automation,
    dataHome: home,
    url: 'veydra://app/index.html#/pc',
    localStorage: await seedingDoneMarkers(),
  });
  try {
    await host.executeAsync(waitForRows);
    const dir = join(home, 'com.orvane.veydra');
    const bridge: number[] = [];
    const raw: number[] = [];
    for (let k = 0; k < runs; k++) {
      raw.push(rawWriteMs(dir, bytes));
      const ms = await host.executeAsync(saveOnce);
      if (typeof ms !== 'number') throw new Error(String(ms));
      bridge.push(ms);
    }
    note(count, 'save_store, real bridge', bridge, { bytes: bytes.length });
    const clicks: number[] = [];
    for (let k = 0; k < Math.min(runs, 3); k++) {
      raw.push(rawWriteMs(dir, bytes));
      const ms = await host.executeAsync(saveRow, k, `改过的第 ${k} 条：两只白鹭飞走`);
      if (typeof ms !== 'number') throw new Error(String(ms));
      clicks.push(ms);
    }
    raw.push(rawWriteMs(dir, bytes));
    note(count, 'save, real window click to drawer painted', clicks);
    note(count, 'save, raw write + fsync + rename + fsync(dir)', raw, { bytes: bytes.length });
  } finally {
    await host.close();
  }
}

function coldStarts(count: number, home: string, blankHome: string) {
  const store = join(home, 'com.orvane.veydra', 'store.json');
  const written = statSync(store).mtimeMs;
  // The first start of each fills the disk cache and the web view's caches.
  watched(tools.blank, blankHome, false);
  watched(tools.host, home, false, out ? out.replace(/\.jsonl$/, `-${count}.ppm`) : undefined);
  const blank: number[] = [];
  const host: number[] = [];
  const screens: number[][] = [];
  for (let k = 0; k < runs; k++) {
    blank.push(watched(tools.blank, blankHome, false).painted_ms!);
    const w = watched(tools.host, home, false);
    host.push(w.painted_ms!);
    screens.push(w.changes_ms.map(Math.round));
  }
  note(count, 'cold start, blank window', blank);
  // Every change of the screen of each start: window shown, frame, rows.
  note(count, 'cold start, veydra to rows painted', host, { changes_ms: screens });
  const b = watched(tools.blank, blankHome, true);
  const h = watched(tools.host, home, true);
  for (const [name, w] of [
    ['blank window', b],
    ['veydra', h],
  ] as const) {
    note(count, `idle memory (Pss MB), ${name}`, [w.pss_kb! / 1024], { processes: w.processes });
    note(count, `idle CPU s over 5 s after paint, ${name}`, [w.idle_cpu_s!], {
      repaints: w.idle_repaints,
      changed_box: w.idle_changed_box,
    });
    note(count, `idle CPU s over 5 s after scroll, ${name}`, [w.scroll_idle_cpu_s!], {
      repaints: w.scroll_idle_repaints,
      changed_box: w.scroll_idle_changed_box,
      scroll_changes: w.scroll_changes,
    });
  }
  // Seeding or a repair would have rewritten the store: the start measured would not be a plain one.
  if (statSync(store).mtimeMs !== written) throw new Error(`veydra rewrote ${store} at start-up`);
}

function timedMs(program: string, args: string[]): number {
  const t = performance.now();
  const r = spawnSync(program, args, { stdio: ['ignore', 'ignore', 'pipe'], env: { ...process.env, TZ: 'UTC' } });
  const ms = performance.now() - t;
  if (r.status !== 0) throw new Error(`${program} ${args.join(' ')}: ${r.stderr}`);
  return ms;
}

function cliRuns(count: number, home: string) {
  const dir = join(home, 'com.orvane.veydra');
  const cat: number[] = [];
  const search: number[] = [];
  const list: number[] = [];
  for (let k = 0; k < runs; k++) {
    cat.push(timedMs('cat', [join(dir, 'store.json')]));
    search.push(timedMs(tools.cli, ['search', '白鹭', '--data-dir', dir]));
    cat.push(timedMs('cat', [join(dir, 'store.json')]));
    list.push(timedMs(tools.cli, ['list', '--data-dir', dir]));
  }
  note(count, 'cli, cat store.json', cat);
  note(count, 'cli, veydra-cli search 白鹭', search);
  note(count, 'cli, veydra-cli list', list);
}

const blankHome = mkdtempSync(join(tmpdir(), 'veydra-blank-'));
homes.push(blankHome);

for (const count of counts) {
  describe(`${count} records`, () => {
    const home = mkdtempSync(join(tmpdir(), 'veydra-window-'));
    homes.push(home);
    mkdirSync(join(home, 'com.orvane.veydra'), { recursive: true });
    const text = mixedStore(count);
    writeFileSync(join(home, 'com.orvane.veydra', 'store.json'), text);
    bench(
      `the desktop program (${count})`,
      async () => {
        try {
          // Also leaves the seeding markers in the data folder, so veydra starts on this store as it is.
          await inRealWindow(count, home, Buffer.from(text, 'utf8'));
          coldStarts(count, home, blankHome);
          cliRuns(count, home);
        } catch (e) {
          console.error(`bench failed: ${(e as Error)?.stack ?? e}`);
          throw e;
        }
      },
      { iterations: 1, time: 0, warmupIterations: 0, warmupTime: 0 },
    );
  });
}
