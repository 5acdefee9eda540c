// The full-window card shown instead of the application when the record store
// cannot be opened. "重试" reloads the document, which runs start-up again.
import { BirdDoodle } from '../frame';
import { isHostPresent } from '../platform';
import './storage_error.css';

export interface StorageErrorScreenProps {
  /** The store's error text for the detail line. */
  detail: string;
  /** What "重试" does; reloading the document by default. */
  onRetry?: () => void;
  /** The data was written by a newer program: it is kept as it is, not replaced. */
  newerProgram?: boolean;
  /** Inside the desktop window the records live in the data file, not in a browser database. */
  desktop?: boolean;
}

export function StorageErrorScreen({
  detail,
  onRetry = () => location.reload(),
  newerProgram,
  desktop = isHostPresent(),
}: StorageErrorScreenProps) {
  return (
    <div className="storage-error" role="alert">
      <div className="storage-error__card">
        <BirdDoodle className="storage-error__doodle" />
        {newerProgram ? (
          <>
            <h1 className="storage-error__title">数据来自更新版本的 Veydra</h1>
            <p className="storage-error__text">这台电脑上的数据是更新版本的 Veydra 写的，这个版本打不开它。</p>
            <p className="storage-error__warning">数据文件原样保留，没有被改动。请安装新版本的 Veydra 再打开。</p>
          </>
        ) : desktop ? (
          <>
            <h1 className="storage-error__title">数据文件打不开</h1>
            <p className="storage-error__text">数据文件 store.json 和它的备份 store.json.bak 都没能读出可用的记录。</p>
            <p className="storage-error__warning">
              两个文件都原样保留，没有被改动。在终端运行 <code>veydra-cli doctor</code> 可以看到这两个文件各自的情况和恢复办法。
            </p>
          </>
        ) : (
          <>
            <h1 className="storage-error__title">本地存储打不开</h1>
            <p className="storage-error__text">
              记录存在这台设备的浏览器数据库里，现在打不开。可能是无痕/隐私模式、浏览器禁用了本地存储， 或存储空间满了。
            </p>
            <p className="storage-error__warning">
              你的数据不会上传，也不会被自动清空。请先不要清除站点数据；换普通窗口 / 浏览器再试。
            </p>
          </>
        )}
        <button type="button" className="btn btn--primary storage-error__retry" onClick={onRetry}>
          重试
        </button>
        <p className="storage-error__detail">技术信息：{detail || 'IndexedDB 打开失败'}</p>
      </div>
    </div>
  );
}
