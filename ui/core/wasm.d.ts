declare module '*/wasm/veydra_core.mjs' {
  const createVeydraCore: () => Promise<{ call(name: string, argsJson: string): string }>;
  export default createVeydraCore;
}
