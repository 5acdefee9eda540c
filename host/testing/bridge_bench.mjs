// The host bridge in the real web view. Prints figures; never fails on speed.
//   1. round trips: a small command, and a 5 MB text each way;
//   2. save_store of a whole store document (20,000 records, about 11 MB)
//      through the bridge against a raw write + fsync + rename + fsync of the
//      folder of the same bytes, on the same disk;
//   3. a store of about 200 MB (405,285 records): load_store through the
//      bridge on a bare page, then the interface's start-up to its frame, with
//      the host's peak resident size (VmHWM) and the highest Pss summed over
//      the host and its web processes seen while it loads.
//
//   xvfb-run -a dbus-run-session -- node host/testing/bridge_bench.mjs build/host/veydra-automation [records]
import { closeSync, fsyncSync, mkdirSync, mkdtempSync, openSync, readFileSync, readdirSync, renameSync, rmSync,
  writeFileSync, writeSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startDrivenHost } from './driven_host.mjs';

const binary = process.argv[2] ?? 'build/host/veydra-automation';
const largeCount = Number(process.argv[3] ?? 405_285);

// Rows shaped like real observations, about 550 bytes of JSON each.
function storeText(count) {
  const phrases = ['马路对面飞向三位两只鸟', '走到跟前二位楼顶停了一只鸟', '前面九位飞来，两只白鹭鸟', '从二位飞来7位，为跟前为27号'];
  const start = Date.parse('2020-01-01T12:00:00.000Z');
  const records = [];
  for (let i = 0; i < count; i++) {
    const at = new Date(start + i * 3_600_000).toISOString();
    let content = '';
    while (content.length < 72) content += phrases[(i + content.length) % phrases.length];
    records.push({
      id: `rec.${i.toString(16).padStart(8, '0')}-0000-4000-8000-000000000000`, content,
      source: `澳术平码 ${String((i % 49) + 1).padStart(2, '0')}`, shu: i % 101,
      occurred_at: i % 3 === 0 ? null : at.slice(0, 11) + '12:00:00.000Z', occurred_precision: 'day',
      derivation: i % 5 === 0 ? '三加二得五' : null, tag_ids: [], symbol_ids: [], gua_ids: [],
      created_at: at, updated_at: at, deleted_at: null,
    });
  }
  return JSON.stringify({ format: 'kq-almanac-store', version: 1, records, tags: [], updated_at: '2026-01-01T00:00:00.000Z' });
}

const median = (xs) => [...xs].sort((a, b) => a - b)[xs.length >> 1];
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function rawReplace(dir, bytes) {
  const tmp = join(dir, 'raw.json.tmp');
  const t = performance.now();
  const fd = openSync(tmp, 'w');
  for (let done = 0; done < bytes.length; ) done += writeSync(fd, bytes, done);
  fsyncSync(fd);
  closeSync(fd);
  renameSync(tmp, join(dir, 'raw.json'));
  const folder = openSync(dir, 'r');
  fsyncSync(folder);
  closeSync(folder);
  return performance.now() - t;
}

// The processes below `pid`, by their parent links in /proc.
function descendants(pid) {
  const children = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const close = stat.lastIndexOf(')');
      const name = stat.slice(stat.indexOf('(') + 1, close);
      const parent = Number(stat.slice(close + 2).split(' ')[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push({ pid: Number(entry), name });
    } catch {
      // ended meanwhile
    }
  }
  const out = [];
  const walk = (p) => {
    for (const c of children.get(p) ?? []) {
      out.push(c);
      walk(c.pid);
    }
  };
  walk(pid);
  return out;
}

function statusKb(pid, field) {
  if (pid === undefined) return NaN; // the host has ended
  try {
    const m = new RegExp(`${field}:\\s+(\\d+) kB`).exec(readFileSync(`/proc/${pid}/status`, 'utf8'));
    return m ? Number(m[1]) : 0;
  } catch {
    return 0;
  }
}

function pssKb(pid) {
  try {
    const m = /^Pss:\s+(\d+) kB/m.exec(readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'));
    return m ? Number(m[1]) : 0;
  } catch {
    return 0;
  }
}

// The host under the driver and the web processes under the host.
function hostProcesses(driverPid) {
  const host = descendants(driverPid).find((p) => p.name.startsWith('veydra-automat'));
  return host ? [host, ...descendants(host.pid)] : [];
}

// Samples the summed Pss of the host and its web processes until `work` ends.
async function whileSampling(driverPid, work) {
  let peak = 0;
  let running = true;
  const sampler = (async () => {
    while (running) {
      peak = Math.max(peak, hostProcesses(driverPid).reduce((sum, p) => sum + pssKb(p.pid), 0));
      await sleep(100);
    }
  })();
  try {
    return { result: await work(), peakPssMb: () => peak / 1024 };
  } finally {
    running = false;
    await sampler;
  }
}

async function roundTrips() {
  const host = await startDrivenHost({ binary });
  try {
    const figures = await host.executeAsync(`
      const done = arguments[arguments.length - 1];
      const host = window.__veydraHost;
      // The page's clock is coarse (about 1 ms), so a run of calls is timed whole.
      const time = async (n, f) => { await f(); const t = performance.now(); for (let i = 0; i < n; i++) await f(); return (performance.now() - t) / n; };
      (async () => {
        await host.invoke('save_store', { json: '[]' });
        const big = JSON.stringify({ pad: 'x'.repeat(5 * 1024 * 1024 - 12) });
        const out = {};
        out.smallMs = await time(500, () => host.invoke('http_cancel', { id: 'none' }));
        out.smallLoadMs = await time(500, () => host.invoke('load_store', {}));
        out.missingFileMs = await time(500, () => host.invoke('read_text_file', { path: '/nonexistent' }).catch(() => {}));
        out.save5MbBodyMs = await time(15, () => host.invoke('save_store', { json: big }));
        out.load5MbAnswerMs = await time(15, () => host.invoke('load_store', {}));
        out.write5MbMessageMs = await time(15, () => host.invoke('write_text_file', { path: '/dev/null', text: big }));
        return out;
      })().then(done, (e) => done({ error: String(e && e.message) }));`);
    if (figures.error) throw new Error(figures.error);
    console.log('bridge round trip (mean of a run, ms)');
    console.log(`  small command (http_cancel)                    ${figures.smallMs.toFixed(3)}`);
    console.log(`  load_store of "[]" (on the private scheme)     ${figures.smallLoadMs.toFixed(3)}`);
    console.log(`  small command answering an error              ${figures.missingFileMs.toFixed(3)}`);
    console.log(`  save_store 5 MB as a request body (incl. disk) ${figures.save5MbBodyMs.toFixed(3)}`);
    console.log(`  load_store answering 5 MB                     ${figures.load5MbAnswerMs.toFixed(3)}`);
    console.log(`  write_text_file 5 MB as a request body        ${figures.write5MbMessageMs.toFixed(3)}  (to /dev/null)`);
  } finally {
    await host.close();
  }
}

async function saveAgainstRaw(count, rounds) {
  const home = mkdtempSync(join(tmpdir(), 'veydra-bridge-bench-'));
  const dir = join(home, 'com.orvane.veydra');
  mkdirSync(dir, { recursive: true });
  const text = storeText(count);
  const bytes = Buffer.from(text, 'utf8');
  writeFileSync(join(dir, 'store.json'), bytes);
  const host = await startDrivenHost({ binary, dataHome: home, url: 'veydra://app/__prepare-local-storage' });
  try {
    const bridge = [];
    const raw = [];
    const encode = [];
    // Alternating, so both sides see the same disk.
    for (let r = 0; r < rounds; r++) {
      const t = await host.executeAsync(`
        const done = arguments[arguments.length - 1];
        (async () => {
          const host = window.__veydraHost;
          window.__benchText ??= (await host.invoke('load_store', {})).value;
          const text = window.__benchText;
          const t = performance.now();
          const saved = await host.invoke('save_store', { json: text });
          const s = performance.now();
          if (!saved.ok) throw new Error(saved.error);
          // The bridge's own encoding of the text, alone.
          const bytes = new Uint8Array(text.length * 3);
          new TextEncoder().encodeInto(text, bytes);
          return { save: s - t, encode: performance.now() - s };
        })().then(done, (e) => done({ error: String(e && e.message) }));`);
      if (t.error) throw new Error(t.error);
      bridge.push(t.save);
      encode.push(t.encode);
      raw.push(rawReplace(dir, bytes));
    }
    if (!readFileSync(join(dir, 'store.json')).equals(bytes)) throw new Error('the saved bytes differ from the document');
    const b = median(bridge);
    const w = median(raw);
    console.log(`save_store of ${count} records (${(bytes.length / 1e6).toFixed(1)} MB), medians of ${rounds}`);
    console.log(`  through the bridge ${b.toFixed(1)} ms, raw write + fsync + rename + fsync(dir) ${w.toFixed(1)} ms, ratio ${(b / w).toFixed(2)}`);
    console.log(`  of which encoding the text to UTF-8 in the page ${median(encode).toFixed(1)} ms`);
  } finally {
    await host.close();
    rmSync(home, { recursive: true, force: true });
  }
}

async function largeStore(count) {
  const home = mkdtempSync(join(tmpdir(), 'veydra-bridge-bench-'));
  const dir = join(home, 'com.orvane.veydra');
  try {
    // A first start seeds the profile and marks it done; the large store then
    // opens as it is, without a seeding save.
    const warm = await startDrivenHost({ binary, dataHome: home });
    try {
      for (let i = 0; i < 400; i++) {
        if (await warm.execute("return performance.getEntriesByName('veydra:frame').length > 0")) break;
        await sleep(50);
      }
      await sleep(1500);
    } finally {
      await warm.close();
    }
    const text = storeText(count);
    const size = Buffer.byteLength(text);
    writeFileSync(join(dir, 'store.json'), text);
    rmSync(join(dir, 'store.json.bak'), { force: true });
    console.log(`a store of ${count} records (${(size / 1e6).toFixed(0)} MB)`);

    const bare = await startDrivenHost({ binary, dataHome: home, url: 'veydra://app/__prepare-local-storage' });
    try {
      const { result, peakPssMb } = await whileSampling(bare.driverPid, () =>
        bare.executeAsync(`
          const done = arguments[arguments.length - 1];
          (async () => {
            const t = performance.now();
            const loaded = await window.__veydraHost.invoke('load_store', {});
            const l = performance.now();
            if (!loaded.ok) throw new Error(loaded.error);
            JSON.parse(loaded.value);
            return { load: l - t, parse: performance.now() - l, length: loaded.value.length };
          })().then(done, (e) => done({ error: String(e && e.message) }));`),
      );
      if (result.error) throw new Error(result.error);
      const [host] = hostProcesses(bare.driverPid);
      console.log(`  load_store through the bridge on a bare page: ${result.load.toFixed(0)} ms (then JSON.parse ${result.parse.toFixed(0)} ms)`);
      console.log(`    host VmHWM ${(statusKb(host?.pid, 'VmHWM') / 1024).toFixed(0)} MB, highest Pss of host + web processes ${peakPssMb().toFixed(0)} MB`);
    } finally {
      await bare.close();
    }

    const app = await startDrivenHost({ binary, dataHome: home, url: 'veydra://app/index.html#/pc' });
    try {
      const opened = performance.now();
      const looks = [];
      const { result: shown, peakPssMb } = await whileSampling(app.driverPid, async () => {
        // Polled from here: the page may be busy longer than a script may wait.
        while (performance.now() - opened < 180_000) {
          const look = String(await app.execute(`
            if (performance.getEntriesByName('veydra:frame').length) return 'frame';
            const detail = document.querySelector('.storage-error__detail');
            if (detail) return 'error: ' + detail.textContent;
            return document.querySelector('.storage-error--waiting') ? 'waiting' : 'blank';`));
          if (looks[looks.length - 1] !== look) looks.push(look);
          if (look === 'frame' || look.startsWith('error')) return look;
          await sleep(100);
        }
        return 'still waiting';
      });
      const [host] = hostProcesses(app.driverPid);
      const hwm = statusKb(host?.pid, 'VmHWM') / 1024;
      if (shown !== 'frame') {
        console.log(`  start-up: no frame after ${(performance.now() - opened).toFixed(0)} ms: ${shown} (seen: ${looks.join(' → ')})`);
        return;
      }
      const marks = await app.execute(`return { ready: performance.getEntriesByName('veydra:store-ready')[0]?.startTime ?? NaN,
        frame: performance.getEntriesByName('veydra:frame')[0].startTime }`);
      console.log(`  start-up from navigation: store ready ${marks.ready.toFixed(0)} ms, frame ${marks.frame.toFixed(0)} ms (seen: ${looks.join(' → ')})`);
      console.log(`    host VmHWM ${hwm.toFixed(0)} MB, highest Pss of host + web processes ${peakPssMb().toFixed(0)} MB`);
    } finally {
      await app.close();
    }
  } finally {
    rmSync(home, { recursive: true, force: true });
  }
}

await roundTrips();
console.log();
await saveAgainstRaw(20_000, 9);
console.log();
await largeStore(largeCount);
