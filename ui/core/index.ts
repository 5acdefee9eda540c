// The typed door to the C++ core compiled to WebAssembly. Load it once with
// `loadCore()` before the first call; every rule the interface applies to data
// (validation, order, source reading, formats, search) is answered from here.
//
//   await loadCore();
//   callCore<number | null>('parseShu', { value: ' 12 ' });  // 12
import createVeydraCore from './wasm/veydra_core.mjs';
import { instantiateWasmFile } from './wasm_file';

export { CoreLoadError } from './wasm_file';

export interface CoreModule {
  call(name: string, argsJson: string): string;
  callBytes(name: string, args: number, length: number): number;
  answerLength(): number;
  _malloc(size: number): number;
  HEAPU8: Uint8Array;
}

/** A core operation answered ok false: bad arguments or an unknown name. */
export class CoreError extends Error {}

let loading: Promise<void> | null = null;
let loaded: CoreModule | null = null;

// The binary beside this module; the build gives it a hashed name next to the script.
const builtWasmFile = new URL('./wasm/veydra_core.wasm', import.meta.url);
// Run from source files (the tests), the module's own address finds the file;
// a test environment with a page may have turned the one above into a page address.
const sourceWasmName = './wasm/veydra_core.wasm';
const wasmFile = import.meta.url.startsWith('file:') ? new URL(sourceWasmName, import.meta.url) : builtWasmFile;

/**
 * A module of the core with its binary from `file`. A binary that cannot be
 * fetched or compiled rejects with a CoreLoadError naming the file.
 */
export function startCore(file: URL = wasmFile): Promise<CoreModule> {
  return new Promise<CoreModule>((resolve, reject) => {
    createVeydraCore({
      // The glue would fetch the file itself, and only as a browser; its
      // failures end in an abort without the file's name.
      instantiateWasm(imports, receive) {
        instantiateWasmFile(file, imports).then(({ instance, module }) => receive(instance, module), reject);
        return {};
      },
    }).then(resolve, reject);
  });
}

export function loadCore(): Promise<void> {
  loading ??= startCore().then((m) => void (loaded = m));
  return loading;
}

export function isCoreLoaded(): boolean {
  return loaded !== null;
}

/** The loaded module itself, for the stateful classes it exports (RecordIndex). */
export function coreModule(): unknown {
  if (!loaded) throw new CoreError('core not loaded: await loadCore() first');
  return loaded;
}

const encoder = new TextEncoder();
const decoder = new TextDecoder();

/**
 * A text written into the module's memory for a `…Bytes` entry, which frees it
 * (core/wasm/memory_crossing.h). The engine's own UTF-8 coder instead of
 * embind's character loop; a lone surrogate becomes U+FFFD, as the core's
 * reader turns JSON.stringify's escape of one, so UTF-16 positions hold.
 */
export function bytesInCore(text: string): { at: number; length: number } {
  if (!loaded) throw new CoreError('core not loaded: await loadCore() first');
  const bytes = encoder.encode(text);
  const at = loaded._malloc(bytes.length);
  loaded.HEAPU8.set(bytes, at);
  return { at, length: bytes.length };
}

/** The answer a `…Bytes` entry left in the module's memory at `at`. */
export function answerInCore(at: number): string {
  if (!loaded) throw new CoreError('core not loaded: await loadCore() first');
  // Read HEAPU8 afresh: the call may have grown the memory.
  return decoder.decode(loaded.HEAPU8.subarray(at, at + loaded.answerLength()));
}

/** The answer envelope's text of one named operation, through the module's memory. */
export function crossCore(name: string, argsJson: string): string {
  if (!loaded) throw new CoreError('core not loaded: await loadCore() first');
  const { at, length } = bytesInCore(argsJson);
  return answerInCore(loaded.callBytes(name, at, length));
}

/** The value of an answer envelope from the module; throws CoreError for ok false. */
export function valueOf<T>(envelopeText: string): T {
  const answer = JSON.parse(envelopeText) as { ok: true; value: T } | { ok: false; error: string };
  if (!answer.ok) throw new CoreError(answer.error);
  return answer.value;
}

/** Calls a core operation by name; throws CoreError when the core refuses. */
export function callCore<T>(name: string, args: object = {}): T {
  return valueOf<T>(crossCore(name, JSON.stringify(args)));
}
