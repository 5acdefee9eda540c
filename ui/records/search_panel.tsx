// The search bar and its panel, shared by the list screen and the workbench;
// both read and change the screen's filter.
import { useEffect, useId, useRef } from 'react';
import { Icon, useFocusTrap } from '../frame';
import { roleFilterChoices, typeFilterChoices } from '../core/vocabulary';
import type { FilteredRecords } from './use_record_filter';
import './records.css';

export function SearchBar({ filter, ...props }: { filter: FilteredRecords; open: boolean; onOpen: () => void }) {
  const typeLabel = typeFilterChoices().find((c) => c.key === filter.type)?.label ?? '全部';
  const roleLabel = roleFilterChoices().find((c) => c.key === filter.role)?.label ?? '全部';
  return (
    <div className="searchbar searchbar--ledger">
      <button
        type="button"
        className="searchbar__opener"
        aria-label="打开号码搜索"
        aria-haspopup="dialog"
        aria-expanded={props.open}
        onClick={props.onOpen}
      >
        <Icon name="search" size={18} />
        {filter.hasQuery ? (
          <span className="searchbar__query user-text">{filter.query}</span>
        ) : (
          <span className="searchbar__placeholder">点此按号码类型、平特搜索</span>
        )}
        {filter.hasQuery && (
          <span className="searchbar__scope">
            {typeLabel} · {roleLabel}
          </span>
        )}
        <Icon name="chevronRight" size={16} className="searchbar__chevron" />
      </button>
      {filter.hasQuery && (
        <button type="button" className="searchbar__clear" aria-label="清空" onClick={() => filter.setQuery('')}>
          <Icon name="close" size={16} />
        </button>
      )}
    </div>
  );
}

export function SearchPanel({
  filter,
  onClose,
  modalPage,
}: {
  filter: FilteredRecords;
  onClose: () => void;
  /** The list screen locks the page and closes on Escape; the workbench does not. */
  modalPage?: boolean;
}) {
  const titleId = useId();
  const field = useRef<HTMLInputElement>(null);
  const box = useRef<HTMLDivElement>(null);
  const hits = filter.view?.total ?? 0;
  // Tab stays in the panel, and closing gives the focus back to what opened it.
  useFocusTrap(box);
  useEffect(() => {
    field.current?.focus();
  }, []);
  useEffect(() => {
    if (!modalPage) return;
    const before = document.body.style.overflow;
    document.body.style.overflow = 'hidden';
    const onKey = (e: KeyboardEvent) => {
      if (e.key === 'Escape') onClose();
    };
    window.addEventListener('keydown', onKey);
    return () => {
      document.body.style.overflow = before;
      window.removeEventListener('keydown', onKey);
    };
  }, [modalPage, onClose]);
  return (
    <div
      className="sheet"
      onPointerDown={(e) => {
        if (e.target === e.currentTarget) onClose();
      }}
    >
      <div ref={box} className="sheet__panel" role="dialog" aria-modal="true" aria-labelledby={titleId}>
        <div className="sheet__head">
          <div>
            <h2 id={titleId} className="sheet__title">
              按号码查找
            </h2>
            <p className="sheet__hint">先选类型，再选平/特，最后输入描述或数字；空格分隔多个关键字可叠加筛选</p>
          </div>
          <button type="button" className="btn sheet__close" onClick={onClose}>
            关闭
          </button>
        </div>
        <div className="sheet__group">
          <div className="sheet__label">1 号码类型</div>
          <div className="chips">
            {typeFilterChoices().map((c) => (
              <button
                key={c.key}
                type="button"
                className={`chip chip--${c.key}`}
                aria-pressed={filter.type === c.key}
                onClick={() => filter.setType(c.key)}
              >
                {c.key !== 'all' && <span className={`dot dot--${c.key}`} />}
                {c.label}
              </button>
            ))}
          </div>
        </div>
        <div className="sheet__group">
          <div className="sheet__label">2 平码 / 特码</div>
          <div className="chips">
            {roleFilterChoices().map((c) => (
              <button
                key={c.key}
                type="button"
                className="chip"
                title={c.hint}
                aria-pressed={filter.role === c.key}
                onClick={() => filter.setRole(c.key)}
              >
                {c.label}
              </button>
            ))}
          </div>
        </div>
        <div className="sheet__group">
          <label className="sheet__label" htmlFor={`${titleId}-q`}>
            3 搜索描述或数字
          </label>
          <div className="sheet__field">
            <Icon name="search" size={18} />
            <input
              id={`${titleId}-q`}
              ref={field}
              type="search"
              enterKeyHint="search"
              inputMode="search"
              placeholder="如 05、飞走、05 鸟（空格叠加）"
              value={filter.query}
              onChange={(e) => filter.setQuery(e.target.value)}
              onKeyDown={(e) => {
                // A search field empties itself on Escape; the query is the user's and stays.
                if (e.key === 'Escape') e.preventDefault();
                // The keyboard's 搜索 key shows the results, unless an input method is composing.
                else if (e.key === 'Enter' && !e.nativeEvent.isComposing && e.keyCode !== 229) {
                  e.preventDefault();
                  onClose();
                }
              }}
            />
            {filter.query !== '' && (
              <button type="button" className="searchbar__clear" aria-label="清空" onClick={() => filter.setQuery('')}>
                <Icon name="close" size={16} />
              </button>
            )}
          </div>
        </div>
        <div className="sheet__actions">
          <span className="sheet__status">{filter.hasQuery ? `找到 ${hits} 条` : '输入后立即筛选'}</span>
          <button type="button" className="btn btn--primary" onClick={onClose}>
            {filter.hasQuery ? '查看结果' : '完成'}
          </button>
        </div>
      </div>
    </div>
  );
}
