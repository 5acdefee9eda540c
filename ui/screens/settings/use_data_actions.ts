// What the settings screen's buttons do, each ending in the one message line:
// removing the preset rows, exporting, the two demonstration actions, a manual
// backup and the download of the latest backup. Every action catches its own
// failure into the line and clears its busy flag on every path.
import { useState } from 'react';
import { downloadLatestBackup, runBackup, type BackupRunResult } from '../../backup';
import type { BackupState } from '../../core/backup';
import { exportDocument, saveExportFile } from '../../exchange';
import { useDialogs } from '../../frame';
import { clearRecords, loadSampleRecords, removeStressRecords } from '../../store';

const messageOf = (e: unknown): string => (e instanceof Error ? e.message : String(e));

/** The line after a manual run, from its result and the state read after it. */
export function backupRunMessage(result: BackupRunResult, state: BackupState): string {
  if (result.ok) return `已备份 ${result.records ?? 0} 条（第 ${state.successCount} 次）`;
  if (result.skipped) return `备份跳过：${result.reason || '未知原因'}`;
  return `备份失败：${result.reason || state.lastError || '未知错误'}`;
}

export interface DataActions {
  message: string | null;
  backingUp: boolean;
  downloading: boolean;
  removePreset: (count: number) => Promise<void>;
  exportAll: () => Promise<void>;
  loadSamples: () => Promise<void>;
  clearAll: () => Promise<void>;
  backUpNow: () => Promise<void>;
  downloadLatest: () => Promise<void>;
}

export function useDataActions({
  reloadCounts,
  rereadBackup,
}: {
  reloadCounts: () => Promise<void>;
  /** Reads the backup state again and answers it. */
  rereadBackup: () => BackupState;
}): DataActions {
  const dialogs = useDialogs();
  const [message, setMessage] = useState<string | null>(null);
  const [backingUp, setBackingUp] = useState(false);
  const [downloading, setDownloading] = useState(false);

  const removePreset = async (count: number) => {
    if (count === 0) return;
    const sure = await dialogs.confirm(`移除 ${count} 条预置数据？你自己录入 / 导入的记录会保留。`, {
      confirmLabel: '移除',
      danger: true,
    });
    if (!sure) return;
    try {
      const removed = await removeStressRecords();
      setMessage(`已移除 ${removed} 条预置数据，真实记录未动`);
    } catch (e) {
      setMessage(`移除失败：${messageOf(e)}`);
    } finally {
      // A removal cut short may still have changed what is stored.
      await reloadCounts();
    }
  };

  const exportAll = async () => {
    try {
      const doc = await exportDocument();
      const name = await saveExportFile(doc, 'kq-almanac');
      setMessage(name === null ? '已取消导出' : `已导出 ${name}（${doc.records.length} 条，含已删除的）`);
    } catch (e) {
      setMessage(`导出失败：${messageOf(e)}`);
    }
  };

  const loadSamples = async () => {
    try {
      const n = await loadSampleRecords();
      setMessage(n > 0 ? `已载入 ${n} 条示例记录` : '已有记录，未重复载入');
    } catch (e) {
      setMessage(`载入失败：${messageOf(e)}`);
    } finally {
      await reloadCounts();
    }
  };

  const clearAll = async () => {
    const sure = await dialogs.confirm('清空全部记录？此操作不可恢复。', { confirmLabel: '清空', danger: true });
    if (!sure) return;
    try {
      await clearRecords();
      setMessage('已清空');
    } catch (e) {
      setMessage(`清空失败：${messageOf(e)}`);
    } finally {
      await reloadCounts();
    }
  };

  const backUpNow = async () => {
    setBackingUp(true);
    try {
      let result: BackupRunResult;
      try {
        result = await runBackup({ force: true });
      } catch (e) {
        // A run answers every outcome itself; this is only the unforeseen.
        result = { ok: false, skipped: false, reason: messageOf(e) };
      }
      setMessage(backupRunMessage(result, rereadBackup()));
    } finally {
      setBackingUp(false);
    }
  };

  const downloadLatest = async () => {
    setDownloading(true);
    try {
      const doc = await downloadLatestBackup();
      const name = await saveExportFile(doc, 'kq-almanac-backup');
      setMessage(name === null ? '已取消下载备份' : `已保存最新备份 ${name}，可用「导入」恢复`);
    } catch (e) {
      setMessage(`下载备份失败：${messageOf(e)}`);
    } finally {
      setDownloading(false);
    }
  };

  return { message, backingUp, downloading, removePreset, exportAll, loadSamples, clearAll, backUpNow, downloadLatest };
}
