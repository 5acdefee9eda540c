// What the WebAssembly core's Node benchmarks share: their command-line
// options, loading the core, and timing one pass of a workload.
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

/** The value after `--name` on the command line. */
export const option = (name) => {
  const at = process.argv.indexOf(`--${name}`);
  if (at < 0 || at + 1 >= process.argv.length) throw new Error(`missing --${name}`);
  return process.argv[at + 1];
};

/** The core built as the glue at `gluePath` (the .mjs beside its .wasm). */
export async function loadCore(gluePath) {
  const { default: createCore } = await import(pathToFileURL(resolve(gluePath)).href);
  // The binary sits beside the glue; the glue only fetches it as a browser would.
  return createCore({ wasmBinary: readFileSync(resolve(gluePath).replace(/\.mjs$/, '.wasm')) });
}

/** Mean ns of one pass of `pass` over at least a second (at least 3 passes after a warm-up). */
export function measureNs(pass) {
  pass();
  let passes = 0;
  const start = process.hrtime.bigint();
  let elapsed = 0n;
  while (passes < 3 || elapsed < 1_000_000_000n) {
    pass();
    passes++;
    elapsed = process.hrtime.bigint() - start;
  }
  return Number(elapsed) / passes;
}
