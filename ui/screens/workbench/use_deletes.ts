// The workbench's deletes: a single one (table row or drawer) and the bulk
// delete of the selection, one at a time behind the busy flag, each reported
// in the status line.
import { useState } from 'react';
import { useDialogs } from '../../frame';
import { errorText } from '../../records';
import { softDeleteRecord } from '../../store';

export function useDeletes({
  reload,
  reloadRecords,
  setMessage,
  onDeleted,
}: {
  /** Records and tag names, after a delete that went through. */
  reload: () => Promise<void>;
  /** Records only, after a bulk delete stopped part-way. */
  reloadRecords: () => Promise<void>;
  setMessage: (message: string) => void;
  /** Runs after a single delete of `id`, before the reload. */
  onDeleted: (id: string) => void;
}) {
  const dialogs = useDialogs();
  const [busy, setBusy] = useState(false);

  const bulkDelete = async (ids: string[]): Promise<boolean> => {
    if (ids.length === 0) return false;
    const ok = await dialogs.confirm(`删除选中的 ${ids.length} 条？只产生墓碑，旧备份不会把它们复活。`, {
      confirmLabel: '删除',
      danger: true,
    });
    if (!ok) return false;
    setBusy(true);
    let done = 0;
    try {
      for (const id of ids) {
        await softDeleteRecord(id);
        done++;
      }
      await reload();
      setMessage(`已删除 ${ids.length} 条（墓碑）`);
      return true;
    } catch (e) {
      // The records deleted before the failure stay deleted; show that truthfully.
      setMessage(`删除中断：已删除 ${done} 条，其余 ${ids.length - done} 条未删除。${errorText(e)}`);
      await reloadRecords();
      return false;
    } finally {
      setBusy(false);
    }
  };

  const singleDelete = async (id: string) => {
    const ok = await dialogs.confirm('删除这条记录？只产生墓碑，旧备份不会把它复活。', { confirmLabel: '删除', danger: true });
    if (!ok) return;
    setBusy(true);
    try {
      await softDeleteRecord(id);
      onDeleted(id);
      await reload();
      setMessage('已删除 1 条（墓碑）');
    } catch (e) {
      setMessage(`删除失败：${errorText(e)}`);
    } finally {
      setBusy(false);
    }
  };

  return { busy, bulkDelete, singleDelete };
}
