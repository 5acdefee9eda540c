// Shown while the store file is read and parsed at start-up: a large store
// takes seconds, and the window must not stay blank meanwhile.
import { BirdDoodle } from '../frame';
import './storage_error.css';

export function StorageWaiting() {
  return (
    <div className="storage-error storage-error--waiting" role="status" aria-busy="true">
      <div className="storage-error__card">
        <BirdDoodle className="storage-error__doodle" />
        <h1 className="storage-error__title">正在打开数据</h1>
        <p className="storage-error__text storage-error__text--center">正在读取记录，数据多时要等一会儿，请不要关闭窗口。</p>
      </div>
    </div>
  );
}
