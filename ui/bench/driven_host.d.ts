// Types of the host's test driver (host/testing/driven_host.mjs) as the benchmarks and the in-host tests use it.
declare module '*/host/testing/driven_host.mjs' {
  export interface DrivenHost {
    driverPid: number;
    dataHome: string;
    storeDir: string;
    execute(script: string, ...args: unknown[]): Promise<unknown>;
    executeAsync(script: string, ...args: unknown[]): Promise<unknown>;
    invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
    navigate(url: string): Promise<unknown>;
    close(): Promise<void>;
    click(css: string): Promise<void>;
    type(css: string, text: string): Promise<void>;
    text(css: string): Promise<string>;
    screenshot(path?: string): Promise<Buffer>;
  }
  export function startDrivenHost(options: {
    binary: string;
    dataHome?: string;
    url?: string;
    localStorage?: Record<string, string>;
  }): Promise<DrivenHost>;
}
