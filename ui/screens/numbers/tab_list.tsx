// A row of tabs that behaves as a tab list for the keyboard: one tab stop (the
// selected tab), arrow keys move and select with wrap-around, Home and End go
// to the ends. Every tab controls the one panel named by `panelId`.
import { useRef, type KeyboardEvent, type ReactNode } from 'react';

export interface TabItem<K extends string> {
  key: K;
  content: ReactNode;
}

/** The element id of a tab, for the panel's aria-labelledby. */
export const tabId = (idPrefix: string, key: string) => `${idPrefix}-${key}`;

export function TabList<K extends string>(props: {
  label: string;
  items: readonly TabItem<K>[];
  selected: K;
  onSelect: (key: K) => void;
  panelId: string;
  idPrefix: string;
  className?: string;
}) {
  const { items, selected, onSelect } = props;
  const list = useRef<HTMLDivElement>(null);
  const onKeyDown = (e: KeyboardEvent<HTMLDivElement>) => {
    const at = items.findIndex((t) => t.key === selected);
    let next: number;
    if (e.key === 'ArrowRight' || e.key === 'ArrowDown') next = (at + 1) % items.length;
    else if (e.key === 'ArrowLeft' || e.key === 'ArrowUp') next = (at - 1 + items.length) % items.length;
    else if (e.key === 'Home') next = 0;
    else if (e.key === 'End') next = items.length - 1;
    else return;
    e.preventDefault();
    onSelect(items[next].key);
    list.current?.querySelector<HTMLElement>(`#${CSS.escape(tabId(props.idPrefix, items[next].key))}`)?.focus();
  };
  return (
    <div ref={list} className={props.className} role="tablist" aria-label={props.label} onKeyDown={onKeyDown}>
      {items.map((t) => {
        const on = t.key === selected;
        return (
          <button
            key={t.key}
            id={tabId(props.idPrefix, t.key)}
            type="button"
            role="tab"
            className="chip"
            aria-selected={on}
            aria-controls={props.panelId}
            tabIndex={on ? 0 : -1}
            onClick={() => onSelect(t.key)}
          >
            {t.content}
          </button>
        );
      })}
    </div>
  );
}
