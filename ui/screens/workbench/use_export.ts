// "导出 JSON" of the records section: the export document of everything,
// saved as a file, with its outcome in the workbench's message line.
import { useCallback } from 'react';
import { exportDocument, saveExportFile } from '../../exchange';

export function useExport(setMessage: (message: string) => void): () => Promise<void> {
  return useCallback(async () => {
    try {
      const name = await saveExportFile(await exportDocument(), 'kq-almanac');
      setMessage(name === null ? '已取消导出' : `已导出 ${name}`);
    } catch (e) {
      setMessage(`导出失败：${e instanceof Error ? e.message : String(e)}`);
    }
  }, [setMessage]);
}
