// The typed door to the C++ core compiled to WebAssembly. Load it once with
// `loadCore()` before the first call; every rule the interface applies to data
// (validation, order, source reading, formats, search) is answered from here.
//
//   await loadCore();
//   callCore<number | null>('parseShu', { value: ' 12 ' });  // 12
import createVeydraCore from './wasm/veydra_core.mjs';

interface CoreModule {
  call(name: string, argsJson: string): string;
}

/** A core operation answered ok false: bad arguments or an unknown name. */
export class CoreError extends Error {}

let loading: Promise<CoreModule> | null = null;
let loaded: CoreModule | null = null;

export function loadCore(): Promise<void> {
  loading ??= createVeydraCore().then((m: CoreModule) => (loaded = m));
  return loading.then(() => undefined);
}

export function isCoreLoaded(): boolean {
  return loaded !== null;
}

/** The loaded module itself, for the stateful classes it exports (RecordIndex). */
export function coreModule(): unknown {
  if (!loaded) throw new CoreError('core not loaded: await loadCore() first');
  return loaded;
}

// JSON cannot carry a lone surrogate to the C++ parser; U+FFFD takes its place
// and keeps every UTF-16 position unchanged.
function wellFormed(_key: string, value: unknown): unknown {
  return typeof value === 'string' ? value.toWellFormed() : value;
}

/** The value of an answer envelope from the module; throws CoreError for ok false. */
export function valueOf<T>(envelopeText: string): T {
  const answer = JSON.parse(envelopeText) as { ok: true; value: T } | { ok: false; error: string };
  if (!answer.ok) throw new CoreError(answer.error);
  return answer.value;
}

/** Calls a core operation by name; throws CoreError when the core refuses. */
export function callCore<T>(name: string, args: object = {}): T {
  if (!loaded) throw new CoreError('core not loaded: await loadCore() first');
  return valueOf<T>(loaded.call(name, JSON.stringify(args, wellFormed)));
}
