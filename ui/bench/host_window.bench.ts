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
// with VEYDRA_BENCH_COUNTS, VEYDRA_BENCH_RUNS and VEYDRA_BENCH_OUT (JSON lines);
// VEYDRA_BENCH_PICTURES=folder keeps the screen of each change of one more start.
import { execFileSync, spawnSync } from 'node:child_process';
import {
  appendFileSync,
  closeSync,
  existsSync,
  fsyncSync,
  mkdirSync,
  mkdtempSync,
  openSync,
  readFileSync,
  readdirSync,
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
// Starts with the idle figures take about 17 s each; fewer of them.
const idleRuns = Math.max(1, Math.round(runs / 2));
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

interface Start {
  /** Also the idle figures (about 17 s more). */
  idle?: boolean;
  /** Where to keep the last picture of the screen. */
  final?: string;
  /** A folder for the picture of every change of the screen. */
  pictures?: string;
  env?: Record<string, string>;
}

/** One start of `program` under the watcher. */
function watched(program: string, dataHome: string, { idle, final, pictures, env }: Start = {}): Watched {
  const args = ['--quiet-ms', '1500', '--timeout-ms', '120000'];
  if (idle) args.push('--settle-ms', '1000', '--idle-ms', '5000', '--scroll', '640,560,6');
  else args.push('--settle-ms', '0', '--idle-ms', '0');
  if (final) args.push('--final', final);
  if (pictures) args.push('--pictures', pictures);
  const text = execFileSync(tools.watch, [...args, '--', program], {
    env: { ...process.env, XDG_DATA_HOME: dataHome, TZ: 'UTC', ...(env ?? {}) },
    encoding: 'utf8',
    stdio: ['ignore', 'pipe', 'ignore'],
    timeout: 300_000,
  });
  // Services the session starts for the program (the accessibility bus) may write there too.
  const last =
    text
      .trim()
      .split('\n')
      .findLast((l) => l.startsWith('{')) ?? text;
  const w = JSON.parse(last) as Watched;
  if (w.painted_ms === null || w.timed_out || w.ended) throw new Error(`${program} did not settle: ${text.slice(0, 300)}`);
  // A window without a page (a refusal to open the data folder, say) is no start to measure.
  if (w.processes && !w.processes.some((p) => p.comm.startsWith('WebKitWebProces')))
    throw new Error(`${program} showed no page: ${last.slice(0, 300)}`);
  return w;
}

// In the page: the host's save_store of the whole document, three times in a
// row timed whole (the web view's clock ticks in whole milliseconds).
const saveThrice = `
  const done = arguments[arguments.length - 1];
  (async () => {
    const host = window.__veydraHost;
    window.__benchDoc ??= (await host.invoke('load_store', {})).value;
    const t = performance.now();
    for (let i = 0; i < 3; i++) {
      const answer = await host.invoke('save_store', { json: window.__benchDoc });
      if (!answer.ok) throw new Error(answer.error);
    }
    return (performance.now() - t) / 3;
  })().then(done, (e) => done(String(e && e.message)));`;

// In the page: open row `k` of the table in the drawer, edit it, change its
// text, mark the "保存" button and start a clock on its next click, which
// stops at the frame after the drawer shows the new text. The click itself
// comes from the driver, as a pointer event of the window.
const prepareSave = `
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
    document.querySelectorAll('[data-bench-save]').forEach((b) => b.removeAttribute('data-bench-save'));
    save.setAttribute('data-bench-save', '');
    window.__benchSave = new Promise((ok, no) => {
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
    });
    return true;
  })().then(done, (e) => done(String(e && e.message)));`;

const savedMs = `
  const done = arguments[arguments.length - 1];
  window.__benchSave.then(done, (e) => done(String(e && e.message)));`;

// In the page: once the first row is there, the start-up's milestones (ms
// from the navigation): where the page's part of a cold start goes.
const waitForRows = `
  const done = arguments[arguments.length - 1];
  const look = () => {
    if (!document.querySelector('.rtable tbody tr')) return setTimeout(look, 5);
    const rows = performance.now();
    const at = (name) => performance.getEntriesByName(name)[0]?.startTime ?? null;
    const nav = performance.getEntriesByType('navigation')[0];
    const paint = performance.getEntriesByType('paint').find((p) => p.name === 'first-contentful-paint');
    done({ 'document loaded': nav ? nav.domContentLoadedEventEnd : null, 'first paint': paint ? paint.startTime : null,
           'store answered': at('veydra:store-ready'), 'frame shown': at('veydra:frame'), 'rows seen': rows });
  };
  look();`;

async function inRealWindow(count: number, home: string, bytes: Buffer) {
  const host: DrivenHost = await startDrivenHost({
    binary: tools.automation,
    dataHome: home,
    url: 'veydra://app/index.html#/pc',
    localStorage: await seedingDoneMarkers(),
  });
  try {
    const marks = (await host.executeAsync(waitForRows)) as Record<string, number>;
    for (const [name, at] of Object.entries(marks)) note(count, `start-up in the page, ${name}`, [at], { component: true });
    const dir = join(home, 'com.orvane.veydra');
    const bridge: number[] = [];
    const raw: number[] = [];
    for (let k = 0; k < runs; k++) {
      raw.push(rawWriteMs(dir, bytes));
      const ms = await host.executeAsync(saveThrice);
      if (typeof ms !== 'number') throw new Error(String(ms));
      bridge.push(ms);
    }
    note(count, 'save_store, real bridge', bridge, { bytes: bytes.length });
    const clicks: number[] = [];
    for (let k = 0; k < Math.min(runs, 3); k++) {
      raw.push(rawWriteMs(dir, bytes));
      const ready = await host.executeAsync(prepareSave, k, `改过的第 ${k} 条：两只白鹭飞走`);
      if (ready !== true) throw new Error(String(ready));
      await host.click('[data-bench-save]');
      const ms = await host.executeAsync(savedMs);
      if (typeof ms !== 'number') throw new Error(String(ms));
      clicks.push(ms);
    }
    raw.push(rawWriteMs(dir, bytes));
    note(count, 'save, real window click to drawer painted', clicks);
    note(count, 'save, raw write + fsync + rename + fsync(dir)', raw, { bytes: bytes.length });
  } finally {
    await host.close();
    await untilHostsEnded(home);
  }
}

// The processes of the host that run on `home` (the driver's browser may
// outlive the driver while it shuts down, holding the data folder).
function hostsOn(home: string): number[] {
  const pids: number[] = [];
  for (const d of readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    try {
      if (!readFileSync(`/proc/${d}/cmdline`, 'utf8').includes('veydra')) continue;
      if (readFileSync(`/proc/${d}/environ`, 'utf8').split('\0').includes(`XDG_DATA_HOME=${home}`)) pids.push(Number(d));
    } catch {
      // ended meanwhile, or not ours to read
    }
  }
  return pids;
}

async function untilHostsEnded(home: string) {
  for (let i = 0; i < 300 && hostsOn(home).length > 0; i++) await new Promise((r) => setTimeout(r, 100));
  const left = hostsOn(home);
  for (const pid of left) process.kill(pid, 'SIGTERM');
  if (left.length) console.error(`ended the host on ${home} after 30 s: ${left.join(', ')}`);
}

function coldStarts(count: number, home: string, blankHome: string) {
  const store = join(home, 'com.orvane.veydra', 'store.json');
  const written = statSync(store).mtimeMs;
  // The first start of each fills the disk cache and the web view's caches.
  watched(tools.blank, blankHome);
  watched(tools.host, home, { final: out?.replace(/\.jsonl$/, `-${count}.ppm`) });
  const blank: number[] = [];
  const host: number[] = [];
  const screens: number[][] = [];
  for (let k = 0; k < runs; k++) {
    blank.push(watched(tools.blank, blankHome).painted_ms!);
    const w = watched(tools.host, home);
    host.push(w.painted_ms!);
    screens.push(w.changes_ms.map(Math.round));
  }
  // To look at what each change of the screen was: one more start, its pictures kept.
  const pictures = process.env.VEYDRA_BENCH_PICTURES;
  if (pictures) {
    mkdirSync(join(pictures, String(count)), { recursive: true });
    watched(tools.host, home, { pictures: join(pictures, String(count)) });
  }
  note(count, 'cold start, blank window', blank);
  // Every change of the screen of each start: window shown, frame, rows.
  note(count, 'cold start, veydra to rows painted', host, { changes_ms: screens });
  const idle: Record<'blank window' | 'veydra', Watched[]> = { 'blank window': [], veydra: [] };
  for (let k = 0; k < idleRuns; k++) {
    idle['blank window'].push(watched(tools.blank, blankHome, { idle: true }));
    idle.veydra.push(watched(tools.host, home, { idle: true }));
  }
  for (const [name, ws] of Object.entries(idle)) {
    const last = ws[ws.length - 1];
    note(
      count,
      `idle memory (Pss MB), ${name}`,
      ws.map((w) => w.pss_kb! / 1024),
      { processes: last.processes },
    );
    note(
      count,
      `idle CPU s over 5 s after paint, ${name}`,
      ws.map((w) => w.idle_cpu_s!),
      { repaints: last.idle_repaints, changed_box: last.idle_changed_box },
    );
    note(
      count,
      `idle CPU s over 5 s after scroll, ${name}`,
      ws.map((w) => w.scroll_idle_cpu_s!),
      { repaints: last.scroll_idle_repaints, changed_box: last.scroll_idle_changed_box, scroll_changes: last.scroll_changes },
    );
  }
  // Where idle time goes: the same start with GTK's overlay scrollbars off.
  const plainBars = watched(tools.host, home, { idle: true, env: { GTK_OVERLAY_SCROLLING: '0' } });
  note(count, 'idle CPU s over 5 s after paint, veydra, GTK_OVERLAY_SCROLLING=0', [plainBars.idle_cpu_s!], {
    component: true,
    repaints: plainBars.idle_repaints,
  });
  note(count, 'idle CPU s over 5 s after scroll, veydra, GTK_OVERLAY_SCROLLING=0', [plainBars.scroll_idle_cpu_s!], {
    component: true,
    repaints: plainBars.scroll_idle_repaints,
  });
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
