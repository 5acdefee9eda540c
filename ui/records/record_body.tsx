// The parts of one record shown alike by the detail screen and the workbench
// drawer: its chips and the fold with the derivation.
import { Icon } from '../frame';
import type { StoredRecord } from '../store';
import { recordChips } from './names';
import './records.css';

export function RecordChips({
  record,
  tagNames,
  className = 'chips',
}: {
  record: StoredRecord;
  tagNames: ReadonlyMap<string, string>;
  className?: string;
}) {
  const chips = recordChips(record, tagNames);
  if (chips.length === 0) return null;
  return (
    <div className={className}>
      {chips.map((c) => (
        <span key={c.key} className={`tagchip tagchip--${c.kind} user-text`}>
          {c.text}
        </span>
      ))}
    </div>
  );
}

/** The derivation behind a fold; nothing when the record has none. */
export function DerivationFold({
  derivation,
  open,
  onToggle,
}: {
  derivation: string | null | undefined;
  open: boolean;
  onToggle: () => void;
}) {
  if (!derivation) return null;
  return (
    <div className="fold">
      <button type="button" className="fold__btn" aria-expanded={open} onClick={onToggle}>
        推算过程
        <Icon name="chevronRight" size={16} className={open ? 'fold__chev fold__chev--open' : 'fold__chev'} />
      </button>
      {open && <p className="fold__text user-text">{derivation}</p>}
    </div>
  );
}
