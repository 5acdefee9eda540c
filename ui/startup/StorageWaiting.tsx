// Shown while the store file is read and parsed at start-up: a large store
// takes seconds, and the window must not stay blank meanwhile. While the host
// sends the file, how much of it has come.
import { useSyncExternalStore } from 'react';
import { BirdDoodle } from '../frame';
import { onStoreTransfer, storeTransfer, type StoreTransfer } from '../platform/store_transfer';
import './storage_error.css';

const mb = (bytes: number) => (bytes / (1024 * 1024)).toFixed(1);

function progressLine(t: StoreTransfer | null): string | null {
  if (!t) return null;
  if (t.done || (t.total > 0 && t.received >= t.total)) return '数据文件已经读完，正在整理记录……';
  return t.total > 0 ? `已读取 ${mb(t.received)} / ${mb(t.total)} MB` : `已读取 ${mb(t.received)} MB`;
}

export function StorageWaiting() {
  const transfer = useSyncExternalStore(onStoreTransfer, storeTransfer);
  const line = progressLine(transfer);
  return (
    <div className="storage-error storage-error--waiting" role="status" aria-busy="true">
      <div className="storage-error__card">
        <BirdDoodle className="storage-error__doodle" />
        <h1 className="storage-error__title">正在打开数据</h1>
        <p className="storage-error__text storage-error__text--center">正在读取记录，数据多时要等一会儿，请不要关闭窗口。</p>
        {line && (
          <>
            {transfer && transfer.total > 0 && (
              <progress
                className="storage-error__progress"
                max={transfer.total}
                value={Math.min(transfer.received, transfer.total)}
                aria-label="数据文件读取进度"
              />
            )}
            <p className="storage-waiting__line">{line}</p>
          </>
        )}
      </div>
    </div>
  );
}
