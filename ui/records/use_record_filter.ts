// The type filter, role filter and query of a record screen, and what the
// record index answers for them: the list asks for number sections up to its
// visible count, the workbench for one page of rows.
//
//   const filter = useRecordFilter(loaded, { mode: 'rows', page, pageSize: 50 }, { onChange: () => setPage(0) });
//   filter.view?.rows   // the page's rows; filter.page is the page they are on
import { useMemo, useState } from 'react';
import type { RoleFilter, TypeFilter, ViewAnswer } from '../core/search';
import type { LoadedRecords } from './use_record_index';

export interface RecordFilter {
  query: string;
  type: TypeFilter;
  role: RoleFilter;
}

export const noFilter: RecordFilter = { query: '', type: 'all', role: 'all' };

/** Which part of the filtered records a screen shows. */
export type ViewWindow = { mode: 'sections'; limit: number } | { mode: 'rows'; page: number; pageSize: number };

export interface FilteredRecords extends RecordFilter {
  /** Each setter also runs `onChange` (the screens go back to their first rows). */
  setQuery: (query: string) => void;
  setType: (type: TypeFilter) => void;
  setRole: (role: RoleFilter) => void;
  /** Null while the records load. */
  view: ViewAnswer | null;
  /** The query holds a keyword; a query of blanks is none. */
  hasQuery: boolean;
  /** Rows mode: the page shown, which is the page asked for but at most the last one. */
  page: number;
}

export function useRecordFilter(
  loaded: LoadedRecords | null,
  shown: ViewWindow,
  { start = noFilter, onChange }: { start?: RecordFilter; onChange?: () => void } = {},
): FilteredRecords {
  const [query, setQuery] = useState(start.query);
  const [type, setType] = useState<TypeFilter>(start.type);
  const [role, setRole] = useState<RoleFilter>(start.role);

  const mode = shown.mode;
  const limit = shown.mode === 'sections' ? shown.limit : shown.pageSize;
  const askedPage = shown.mode === 'rows' ? shown.page : 0;
  const answer = useMemo(() => {
    if (!loaded) return null;
    if (mode === 'sections') return { view: loaded.index.view({ type, role, query, mode, limit }), page: 0 };
    const ask = (page: number) => loaded.index.view({ type, role, query, mode, offset: page * limit, limit });
    let view = ask(askedPage);
    const last = Math.max(1, Math.ceil(view.total / limit)) - 1;
    if (askedPage > last) view = ask(last);
    return { view, page: Math.min(askedPage, last) };
  }, [loaded, type, role, query, mode, limit, askedPage]);

  const changed = (set: () => void) => {
    set();
    onChange?.();
  };
  const view = answer?.view ?? null;
  return {
    query,
    type,
    role,
    setQuery: (q) => changed(() => setQuery(q)),
    setType: (t) => changed(() => setType(t)),
    setRole: (r) => changed(() => setRole(r)),
    view,
    hasQuery: view?.query ?? query.trim() !== '',
    page: answer?.page ?? 0,
  };
}
