declare module '*/wasm/veydra_core.mjs' {
  interface CoreOptions {
    /** Compiles the binary instead of the glue; answers {} and calls `receive` once it is instantiated. */
    instantiateWasm?: (
      imports: WebAssembly.Imports,
      receive: (instance: WebAssembly.Instance, module: WebAssembly.Module) => void,
    ) => object;
    /** The binary's bytes, for callers that read the file themselves. */
    wasmBinary?: ArrayBuffer | Uint8Array;
  }
  const createVeydraCore: (options?: CoreOptions) => Promise<{
    call(name: string, argsJson: string): string;
    callBytes(name: string, args: number, length: number): number;
    answerLength(): number;
    _malloc(size: number): number;
    HEAPU8: Uint8Array;
  }>;
  export default createVeydraCore;
}
