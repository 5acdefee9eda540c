// Tests inside the real host window have no button that exports yet; they set
// `__veydraExposeExchange` before opening the import screen and call
// `__veydraExchange.exportToFile()`. Nothing in the shipped interface sets it.
import { useEffect } from 'react';
import { exportDocument, saveExportFile } from './export_file';

declare global {
  interface Window {
    __veydraExposeExchange?: boolean;
    __veydraExchange?: { exportToFile(prefix?: string): Promise<string | null> };
  }
}

export function useExportHook(): void {
  useEffect(() => {
    if (typeof window === 'undefined' || !window.__veydraExposeExchange) return;
    window.__veydraExchange = {
      exportToFile: async (prefix = 'kq-almanac') => saveExportFile(await exportDocument(), prefix),
    };
  }, []);
}
