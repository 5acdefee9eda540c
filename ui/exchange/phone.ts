// What a packaged phone build offers for sharing a file: a cache folder to
// write into and the system share sheet. The native shell installs the
// bridge; in the desktop host and a plain browser there is none.
export interface PhoneShare {
  /** Writes `text` as UTF-8 under `name` in the app's cache folder (creating folders); answers the file's URI. */
  writeCacheFile(name: string, text: string): Promise<string>;
  /** Whether the system can share files. */
  canShareFiles(): Promise<boolean>;
  /** Opens the share sheet. */
  share(options: { title: string; url: string; dialogTitle: string }): Promise<void>;
}

declare global {
  interface Window {
    __veydraPhone?: PhoneShare;
  }
}

export function phoneShare(): PhoneShare | null {
  const bridge = (globalThis as { __veydraPhone?: PhoneShare }).__veydraPhone;
  return bridge && typeof bridge.writeCacheFile === 'function' ? bridge : null;
}
