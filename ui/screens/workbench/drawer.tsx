// The workbench's side drawer: one record in full, with its number links.
import { useEffect, useRef } from 'react';
import type { RecordIndex } from '../../core/search';
import type { StoredRecord } from '../../store';
import { DerivationFold, RecordChips } from '../../records';
import { FullDrawCell } from './draw_cell';

export function Drawer(props: {
  index: RecordIndex;
  at: number;
  record: StoredRecord;
  tagNames: ReadonlyMap<string, string>;
  busy: boolean;
  derivationOpen: boolean;
  onToggleDerivation: () => void;
  onClose: () => void;
  onOpen: (id: string) => void;
  onEdit: (id: string) => void;
  onDelete: (id: string) => void;
}) {
  const { index, at, record } = props;
  const box = useRef<HTMLElement>(null);
  // The drawer comes after the whole table in the tab order: opening it takes
  // the focus in, and closing it gives the focus back to where it came from.
  useEffect(() => {
    const aside = box.current;
    const opener = document.activeElement;
    aside?.focus();
    return () => {
      const now = document.activeElement;
      const lost = !now || now === document.body || (aside?.contains(now) ?? false);
      if (lost && opener instanceof HTMLElement && opener.isConnected && opener !== document.body) opener.focus();
    };
  }, []);
  const facts = index.facts(at);
  if (!facts) return null;
  const openNumber = (n: number) => {
    const other = index.firstOtherWithNumber(n, record.id);
    if (other >= 0) props.onOpen(index.facts(other)!.id);
  };
  return (
    <aside ref={box} className="pc__drawer" aria-label="记录详情" tabIndex={-1}>
      <div className="pc__drawerhead">
        <b>记录详情</b>
        <button type="button" className="linkbtn" onClick={props.onClose}>
          关闭
        </button>
      </div>
      <div className="pc__drawernum">{facts.number}</div>
      <div className="detail__label">术（数） · {facts.fullDate}</div>
      <div className="pc__drawerdraw">
        <b>中奖号码</b> <FullDrawCell facts={facts} onNumber={openNumber} />
      </div>
      <p className="detail__content user-text">{record.content}</p>
      <RecordChips record={record} tagNames={props.tagNames} />
      <DerivationFold derivation={record.derivation} open={props.derivationOpen} onToggle={props.onToggleDerivation} />
      <p className="detail__stamp">{facts.entered}</p>
      <div className="detail__actions">
        <button type="button" className="btn" onClick={() => props.onEdit(record.id)}>
          编辑
        </button>
        <button type="button" className="btn btn--danger" disabled={props.busy} onClick={() => props.onDelete(record.id)}>
          删除
        </button>
      </div>
    </aside>
  );
}
