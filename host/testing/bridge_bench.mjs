// Round trips of the host bridge in the real web view: a small command, and
// a 5 MB text each way. Prints figures; never fails on speed.
//
//   xvfb-run -a dbus-run-session -- node host/testing/bridge_bench.mjs build/host/veydra-automation
import { startDrivenHost } from './driven_host.mjs';

const binary = process.argv[2] ?? 'build/host/veydra-automation';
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
      out.smallMs = await time(500, () => host.invoke('load_store', {}));
      out.missingFileMs = await time(500, () => host.invoke('read_text_file', { path: '/nonexistent' }).catch(() => {}));
      out.save5MbBodyMs = await time(15, () => host.invoke('save_store', { json: big }));
      out.load5MbAnswerMs = await time(15, () => host.invoke('load_store', {}));
      out.write5MbMessageMs = await time(15, () => host.invoke('write_text_file', { path: '/dev/null', text: big }));
      out.bytes = big.length;
      return out;
    })().then(done, (e) => done({ error: String(e && e.message) }));`);
  if (figures.error) throw new Error(figures.error);
  console.log('bridge round trip (mean of a run, ms)');
  console.log(`  small command (load_store of "[]")            ${figures.smallMs.toFixed(3)}`);
  console.log(`  small command answering an error              ${figures.missingFileMs.toFixed(3)}`);
  console.log(`  save_store 5 MB as a request body (incl. disk) ${figures.save5MbBodyMs.toFixed(3)}`);
  console.log(`  load_store answering 5 MB                     ${figures.load5MbAnswerMs.toFixed(3)}`);
  console.log(`  write_text_file 5 MB as a request body        ${figures.write5MbMessageMs.toFixed(3)}  (to /dev/null)`);
} finally {
  await host.close();
}
