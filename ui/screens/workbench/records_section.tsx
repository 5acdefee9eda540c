// The records section `data`: header, type chips, search, the batch bar, one
// page of the records table and the pager. Its state belongs to the workbench
// (useRecordsTable), so it survives a visit to another section.
import { useRef, useState } from 'react';
import { Icon, PageHeader, scrollRegionAttribute } from '../../frame';
import { appInfo } from '../../platform';
import { formatMonthDay } from '../../core/vocabulary';
import { SearchBar, SearchPanel, TypeChips, useRecordFilter, type FilteredRecords, type LoadedRecords } from '../../records';
import { RecordsTable } from './records_table';
import { revealTableTop } from './reveal';
import type { WorkbenchActions } from './types';

export const pageSize = 50;

export interface RecordsTableState {
  filter: FilteredRecords;
  /** The page asked for; `filter.page` is the one shown. */
  setPageIndex: (page: number) => void;
  /** Record ids in the order they were selected. */
  selection: string[];
  setSelection: (update: (ids: string[]) => string[]) => void;
  panel: boolean;
  setPanel: (open: boolean) => void;
}

export function useRecordsTable(loaded: LoadedRecords | null): RecordsTableState {
  const [pageIndex, setPageIndex] = useState(0);
  const [selection, setSelection] = useState<string[]>([]);
  const [panel, setPanel] = useState(false);
  // Any change of the query or a filter goes back to the first page.
  const filter = useRecordFilter(loaded, { mode: 'rows', page: pageIndex, pageSize }, { onChange: () => setPageIndex(0) });
  return { filter, setPageIndex, selection, setSelection, panel, setPanel };
}

export interface RecordsSectionProps {
  table: RecordsTableState;
  loaded: LoadedRecords | null;
  actions: WorkbenchActions;
  /** A delete runs; every delete button and "取消选择" wait. */
  busy: boolean;
  /** The last status text. */
  message: string | null;
  onDelete: (id: string) => void;
  /** Deletes `ids` one after another; true when all of them were deleted. */
  onBulkDelete: (ids: string[]) => Promise<boolean>;
}

export function RecordsSection({ table, loaded, actions, busy, message, onDelete, onBulkDelete }: RecordsSectionProps) {
  const { filter, selection, setSelection } = table;
  const { type, view, page } = filter;
  const total = view?.total ?? 0;
  const pageCount = Math.max(1, Math.ceil(total / pageSize));
  const tableArea = useRef<HTMLDivElement>(null);
  const turnTo = (p: number) => {
    table.setPageIndex(p);
    revealTableTop(tableArea.current);
  };

  // A search that finds nothing among existing records says so, not that there are none.
  const noHits = !!view && total === 0 && filter.hasQuery && view.filteredCount > 0;
  let description: string;
  if (!view) description = '载入中…';
  else if (noHits) description = '没有相关记录';
  else if (total === 0) description = type === 'all' ? '还没有记录' : '这个分类还没有记录';
  else description = `覆盖 ${view.shownDistinct} 个数${view.shownLatest ? ` · 最近 ${formatMonthDay(view.shownLatest)}` : ''}`;

  // Emptying the selection removes the bar's buttons: the focus stays on the
  // bar, next to the status line, instead of falling back to the page.
  const batch = useRef<HTMLDivElement>(null);
  const clearSelection = () => {
    setSelection(() => []);
    batch.current?.focus();
  };
  const bulkDelete = async () => {
    if (selection.length > 0 && (await onBulkDelete([...selection]))) clearSelection();
  };

  return (
    <>
      <PageHeader
        kicker={`${appInfo.name} · 观象`}
        title="观象"
        count={view ? total : '—'}
        unit="条"
        description={description}
        action={
          <>
            <button type="button" className="roundbtn" aria-label="新增记录" title="新增记录" onClick={() => actions.compose({})}>
              <Icon name="plus" size={22} />
            </button>
            <button type="button" className="linkbtn pc__export" onClick={actions.exportAll}>
              导出 JSON
            </button>
          </>
        }
      />
      <TypeChips value={type} onChange={filter.setType} countOf={(t) => (view ? view.counts[t] : t === 'all' ? '—' : 0)} />
      <SearchBar filter={filter} open={table.panel} onOpen={() => table.setPanel(true)} />
      <div className="pc__batch" ref={batch} tabIndex={-1}>
        {selection.length > 0 && (
          <>
            <b>已选 {selection.length} 条</b>
            <button type="button" className="btn btn--danger" disabled={busy} onClick={() => void bulkDelete()}>
              删除
            </button>
            <button type="button" className="btn" disabled={busy} onClick={clearSelection}>
              取消选择
            </button>
          </>
        )}
        {message !== null && (
          <span className="pc__message" role="status">
            {message}
          </span>
        )}
      </div>
      <div className="pc__table" ref={tableArea} {...{ [scrollRegionAttribute]: '' }}>
        {!view ? (
          <p className="muted">载入中…</p>
        ) : total === 0 ? (
          <p className="muted">{noHits ? '没有相关记录' : '没有记录'}</p>
        ) : (
          <RecordsTable
            rows={view.rows ?? []}
            records={loaded?.records ?? []}
            selection={selection}
            setSelection={setSelection}
            busy={busy}
            onOpen={actions.openInDrawer}
            onEdit={(id) => actions.compose({ id })}
            onDelete={onDelete}
          />
        )}
      </div>
      <div className="pc__pager">
        <span>
          第 {page + 1} / {pageCount} 页
        </span>
        <button type="button" className="btn" disabled={page === 0} onClick={() => turnTo(page - 1)}>
          上一页
        </button>
        <button type="button" className="btn" disabled={page >= pageCount - 1} onClick={() => turnTo(page + 1)}>
          下一页
        </button>
      </div>
      {table.panel && <SearchPanel filter={filter} onClose={() => table.setPanel(false)} />}
    </>
  );
}
