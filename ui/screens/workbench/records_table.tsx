// One page of the workbench's records: a checkbox per row and for the page,
// number, reading, content (opens the drawer), date and the row's actions.
import { memo } from 'react';
import type { RowFacts } from '../../core/search';
import { Marked, factsKey, useLatest } from '../../records';
import type { StoredRecord } from '../../store';
import { CompactDrawCell } from './draw_cell';

export function RecordsTable({
  rows,
  records,
  selection,
  setSelection,
  busy,
  onOpen,
  onEdit,
  onDelete,
}: {
  rows: RowFacts[];
  /** The loaded records that `rows` point into. */
  records: StoredRecord[];
  selection: string[];
  setSelection: (update: (ids: string[]) => string[]) => void;
  busy: boolean;
  onOpen: (id: string) => void;
  onEdit: (id: string) => void;
  onDelete: (id: string) => void;
}) {
  const pageFully = rows.length > 0 && rows.every((r) => selection.includes(r.id));
  const toggle = (id: string) => setSelection((s) => (s.includes(id) ? s.filter((x) => x !== id) : [...s, id]));
  const on = useLatest<RowHandlers>({ toggle, onOpen, onEdit, onDelete });
  const togglePage = () =>
    setSelection((s) => {
      const ids = rows.map((r) => r.id);
      if (pageFully) return s.filter((x) => !ids.includes(x));
      return [...s, ...ids.filter((x) => !s.includes(x))];
    });
  return (
    <table className="rtable">
      <thead>
        <tr>
          <th>
            <input type="checkbox" aria-label="选中本页" checked={pageFully} onChange={togglePage} />
          </th>
          <th>术</th>
          <th>标签</th>
          <th>内容</th>
          <th>日期</th>
          <th>操作</th>
        </tr>
      </thead>
      {/* Keyed by place: a new answer fills the rows already laid out rather
          than removing them and building new ones. */}
      <tbody>
        {rows.map((f, k) => (
          <TableRow key={k} facts={f} record={records[f.i]} selected={selection.includes(f.id)} busy={busy} on={on} />
        ))}
      </tbody>
    </table>
  );
}

interface RowHandlers {
  toggle: (id: string) => void;
  onOpen: (id: string) => void;
  onEdit: (id: string) => void;
  onDelete: (id: string) => void;
}

interface RowProps {
  facts: RowFacts;
  record: StoredRecord;
  selected: boolean;
  busy: boolean;
  on: { readonly current: RowHandlers };
}

// A row draws again only when its record, its facts, its selection or the busy flag changed.
const TableRow = memo(
  function TableRow({ facts: f, record, selected, busy, on }: RowProps) {
    return (
      <tr className={selected ? 'rtable__row rtable__row--selected' : 'rtable__row'}>
        <td>
          <input type="checkbox" aria-label={`选择 ${record.shu}`} checked={selected} onChange={() => on.current.toggle(f.id)} />
        </td>
        <td className="rtable__num">
          <Marked segments={f.numberMarks} text={f.number} />
        </td>
        <td>
          <CompactDrawCell facts={f} />
        </td>
        <td className="rtable__content">
          <button type="button" className="rtable__open" title={record.content} onClick={() => on.current.onOpen(f.id)}>
            <Marked segments={f.content} text={record.content} />
          </button>
        </td>
        <td className="rtable__date">{f.shortDate || '—'}</td>
        <td className="rtable__ops">
          <button type="button" className="btn" onClick={() => on.current.onEdit(f.id)}>
            编辑
          </button>
          <button type="button" className="btn btn--danger" disabled={busy} onClick={() => on.current.onDelete(f.id)}>
            删除
          </button>
        </td>
      </tr>
    );
  },
  (a, b) =>
    a.record === b.record &&
    a.selected === b.selected &&
    a.busy === b.busy &&
    a.on === b.on &&
    factsKey(a.facts) === factsKey(b.facts),
);
