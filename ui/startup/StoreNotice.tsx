// One line over the application that says what the store did on its own,
// shown once, until "知道了".
import { useStoreNotice } from './use_store_notice';
import './store_notice.css';

export function StoreNotice() {
  const [text, dismiss] = useStoreNotice();
  if (text === null) return null;
  return (
    <div className="store-notice" role="status">
      <p className="store-notice__text">{text}</p>
      <button type="button" className="btn store-notice__close" onClick={dismiss}>
        知道了
      </button>
    </div>
  );
}
