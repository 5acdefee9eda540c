declare module '*/wasm/veydra_core.mjs' {
  const createVeydraCore: () => Promise<{
    call(name: string, argsJson: string): string;
    callBytes(name: string, args: number, length: number): number;
    answerLength(): number;
    _malloc(size: number): number;
    HEAPU8: Uint8Array;
  }>;
  export default createVeydraCore;
}
