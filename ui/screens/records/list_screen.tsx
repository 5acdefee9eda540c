// "观象": every live record in sections by number, the type bar, the keyword
// search by tiers, and load-more. Opening a record keeps the list's state.
import {
  Activity,
  memo,
  useCallback,
  useEffect,
  useLayoutEffect,
  useRef,
  useState,
  type FocusEvent,
  type KeyboardEvent,
  type ReactNode,
} from 'react';
import { BirdDoodle, Icon, PageHeader, navigate, useDialogs } from '../../frame';
import { appInfo } from '../../platform';
import { softDeleteRecord } from '../../store';
import { tierHeadings, type RowFacts, type ViewAnswer } from '../../core/search';
import type { StoredRecord } from '../../store';
import { formatMonthDay, pad2 } from '../../core/vocabulary';
import {
  DrawLine,
  Marked,
  SearchBar,
  SearchPanel,
  TypeChips,
  errorText,
  factsKey,
  useLatest,
  useRecordFilter,
  useRecordIndex,
} from '../../records';
import { saveListState, takeListState } from './list_state';
import './records.css';

export const pageSize = 50;

export function ListScreen() {
  const [start] = useState(takeListState);
  const [visible, setVisible] = useState(start?.visible ?? pageSize);
  const [menu, setMenu] = useState<string | null>(null);
  const [panel, setPanel] = useState(false);
  const dialogs = useDialogs();
  const report = useCallback((e: unknown) => void dialogs.alert(`操作没有完成：${errorText(e)}`), [dialogs]);
  const { loaded, reload } = useRecordIndex(report);
  // Every change of a filter or the query shows the first rows again.
  const filter = useRecordFilter(
    loaded,
    { mode: 'sections', limit: visible },
    { start: start ?? undefined, onChange: () => setVisible(pageSize) },
  );
  const { query, type, role, view, hasQuery } = filter;
  const total = view ? (hasQuery ? view.total : view.filteredCount) : 0;

  // Scroll back to where the record was opened, once the rows are laid out.
  const restoredScroll = useRef(start ? start.scrollY : null);
  useEffect(() => {
    if (!loaded || restoredScroll.current === null) return;
    const y = restoredScroll.current;
    restoredScroll.current = null;
    const openedId = start?.openedId;
    requestAnimationFrame(() =>
      requestAnimationFrame(() => {
        window.scrollTo(0, y);
        // A keyboard user goes on from the row they opened, not from the top.
        const rowOpened = [...document.querySelectorAll<HTMLElement>('.page--list [data-record-id]')].find(
          (e) => e.dataset.recordId === openedId,
        );
        const target = rowOpened?.matches('button') ? rowOpened : rowOpened?.querySelector<HTMLElement>('.row__body');
        target?.focus({ preventScroll: true });
      }),
    );
  }, [loaded, start]);

  const openRecord = (id: string) => {
    saveListState({ query, type, role, visible, scrollY: window.scrollY, openedId: id });
    navigate({ name: 'detail', id });
  };
  const closePanel = useCallback(() => setPanel(false), []);
  const more = useCallback(() => setVisible((v) => Math.min(v + pageSize, Math.max(total, v))), [total]);

  const deleteRecord = async (id: string) => {
    // The row's button goes with the row: the focus moves on to the row that
    // takes its place (or the one before, at the end) instead of the page.
    const place = rowMenuButtons().indexOf(document.activeElement as HTMLElement);
    setMenu(null);
    if (!(await dialogs.confirm('删除后不可恢复，确定删除？', { confirmLabel: '删除', danger: true }))) return;
    try {
      await softDeleteRecord(id);
    } catch (e) {
      await dialogs.alert(`删除没有完成：${errorText(e)}`);
    }
    await reload();
    if (place < 0) return;
    requestAnimationFrame(() => {
      if (document.activeElement && document.activeElement !== document.body) return;
      const buttons = rowMenuButtons();
      buttons[Math.min(place, buttons.length - 1)]?.focus();
    });
  };

  let description: string;
  if (!view) description = '载入中…';
  else if (view.filteredCount === 0) description = type === 'all' ? '还没有记录' : '这个分类还没有记录';
  else
    description = `覆盖 ${view.filteredDistinct} 个数 · 最近 ${view.filteredLatest ? formatMonthDay(view.filteredLatest) : ''}`;

  const records = loaded?.records ?? [];
  const on = useLatest<RowHandlers>({ setMenu, openRecord, deleteRecord });

  // The hits and the sections both stay built, the one not in use hidden, so
  // the first key of a search and clearing the query show rows already on the
  // page instead of removing fifty and building fifty. Only answers over the
  // records as loaded now are kept: their positions point into them.
  const kept = useRef<{ loaded: typeof loaded; hits: ViewAnswer | null; sections: ViewAnswer | null }>({
    loaded: null,
    hits: null,
    sections: null,
  });
  if (kept.current.loaded !== loaded) kept.current = { loaded, hits: null, sections: null };
  const searching = !!view && hasQuery;
  if (view && searching && view.total > 0) kept.current.hits = view;
  if (view && !searching) kept.current.sections = view;
  const hitsView = searching ? view : kept.current.hits;
  const sectionsView = searching ? kept.current.sections : view;

  return (
    <div className={panel ? 'page page--list page--searching' : 'page page--list'}>
      <PageHeader
        className="obs-head"
        kicker={`${appInfo.name} · 观象`}
        title="观象"
        count={view ? total : '—'}
        unit="条"
        description={description}
        action={
          <button type="button" className="roundbtn" aria-label="新增记录" onClick={() => navigate({ name: 'compose' })}>
            <Icon name="plus" size={22} />
          </button>
        }
      />
      <TypeChips
        className="obs-types chips"
        value={type}
        onChange={filter.setType}
        countOf={(t) => (view ? view.counts[t] : '—')}
      />
      <SearchBar filter={filter} open={panel} onOpen={() => setPanel(true)} />
      {panel && <SearchPanel modalPage filter={filter} onClose={closePanel} />}
      {hitsView && (
        <Activity mode={searching ? 'visible' : 'hidden'}>
          <SearchResults view={hitsView} records={records} on={on} />
        </Activity>
      )}
      {view && !hasQuery && view.counts.all === 0 && (
        <div className="empty">
          <BirdDoodle />
          <h2 className="empty__title">还没有记录</h2>
          <p className="empty__hint">看到什么，随手记一条</p>
          <button type="button" className="btn btn--primary" onClick={() => navigate({ name: 'compose' })}>
            记第一条
          </button>
        </div>
      )}
      <Activity mode={searching ? 'hidden' : 'visible'}>
        {sectionsView?.sections?.map((s) => (
          <section key={String(s.key)} className="numsection">
            <h2 className="numsection__head">
              <span>术 {typeof s.key === 'number' ? pad2(s.key) : String(s.key)}</span>
              <span className="numsection__count">{s.rows.length} 条</span>
            </h2>
            {s.rows.map((f) => (
              <ListRow key={f.id} facts={f} record={records[f.i]} open={menu === f.id} on={on} />
            ))}
          </section>
        ))}
      </Activity>
      {view && total > 0 && total > visible && (
        <LoadMore shown={Math.min(visible, total)} total={total} onMore={more} watchKey={visible} />
      )}
    </div>
  );
}

function typeClass(f: RowFacts): string {
  return f.reading?.typeKey ? ` row--${f.reading.typeKey}` : '';
}

interface RowHandlers {
  setMenu: (id: string | null) => void;
  openRecord: (id: string) => void;
  deleteRecord: (id: string) => void;
}

interface RowProps {
  facts: RowFacts;
  record: StoredRecord;
  /** Its menu is open. */
  open?: boolean;
  on: { readonly current: RowHandlers };
}

const rowMenuButtons = () => [...document.querySelectorAll<HTMLElement>('.page--list .row__more')];

// A row draws again only when its record, its facts or its menu changed.
const sameRow = (a: RowProps, b: RowProps) =>
  a.record === b.record && a.open === b.open && a.on === b.on && factsKey(a.facts) === factsKey(b.facts);

// An open menu closes on Escape, giving the focus back to its button, and when
// the focus moves on past it, so it never covers the next row's buttons.
function menuKeys(e: KeyboardEvent<HTMLDivElement>, on: RowProps['on']): void {
  if (e.key !== 'Escape') return;
  e.preventDefault();
  on.current.setMenu(null);
  e.currentTarget.querySelector<HTMLElement>('.row__more')?.focus();
}
function menuBlur(e: FocusEvent<HTMLDivElement>, on: RowProps['on']): void {
  const next = e.relatedTarget;
  if (next instanceof Node && !e.currentTarget.contains(next)) on.current.setMenu(null);
}

// A row's menu opens below its button, or above it when below it would lie
// over the tab bar (the last rows of a phone screen). Measured before paint.
function RowMenu({ children }: { children: ReactNode }) {
  const menu = useRef<HTMLDivElement>(null);
  const [up, setUp] = useState(false);
  useLayoutEffect(() => {
    const box = menu.current?.getBoundingClientRect();
    if (!box) return;
    const floor = document.querySelector('.tabbar')?.getBoundingClientRect().top ?? window.innerHeight;
    if (box.bottom > floor && box.top - box.height - 40 >= 0) setUp(true);
  }, []);
  return (
    <div ref={menu} className={up ? 'row__menu row__menu--up' : 'row__menu'} role="menu">
      {children}
    </div>
  );
}

const ListRow = memo(function ListRow({ facts: f, record, open, on }: RowProps) {
  return (
    <div
      className={`row${typeClass(f)}${open ? ' row--open' : ''}`}
      data-record-id={f.id}
      onKeyDown={open ? (e) => menuKeys(e, on) : undefined}
      onBlur={open ? (e) => menuBlur(e, on) : undefined}
    >
      <button
        type="button"
        className="row__num num-badge"
        aria-label={`术 ${record.shu}`}
        onClick={() => on.current.openRecord(f.id)}
      >
        {f.number}
      </button>
      <div className="row__main">
        <button type="button" className="row__body user-text" onClick={() => on.current.openRecord(f.id)}>
          {record.content}
        </button>
        <DrawLine facts={f} />
        {f.shortDate !== '' && <div className="row__meta">{f.shortDate}</div>}
      </div>
      <button
        type="button"
        className="row__more"
        aria-label="更多操作"
        aria-expanded={open}
        onClick={() => on.current.setMenu(open ? null : f.id)}
      >
        <Icon name="more" size={18} />
      </button>
      {open && (
        <>
          <div className="row__backdrop" onClick={() => on.current.setMenu(null)} />
          <RowMenu>
            <button
              type="button"
              role="menuitem"
              className="row__menuitem"
              onClick={() => {
                on.current.setMenu(null);
                navigate({ name: 'compose', id: f.id });
              }}
            >
              编辑
            </button>
            <button
              type="button"
              role="menuitem"
              className="row__menuitem row__menuitem--danger"
              onClick={(e) => {
                // The question gives the focus back to the row's button, not to this closing menu.
                e.currentTarget.closest('.row')?.querySelector<HTMLElement>('.row__more')?.focus();
                on.current.deleteRecord(f.id);
              }}
            >
              删除
            </button>
          </RowMenu>
        </>
      )}
    </div>
  );
}, sameRow);

const HitRow = memo(function HitRow({ facts: f, record, on }: RowProps) {
  return (
    <button
      type="button"
      className={`row row--button${typeClass(f)}`}
      data-record-id={f.id}
      onClick={() => on.current.openRecord(f.id)}
    >
      <span className="row__num num-badge">
        <Marked segments={f.numberMarks} text={f.number} />
      </span>
      <span className="row__main">
        <span className="row__body user-text">
          <Marked segments={f.content} text={record.content} />
        </span>
        <DrawLine facts={f} />
        <span className="row__meta">
          {f.tier === 1 && (
            <span className="badge">
              术 = <mark className="hit hit--badge">{f.number}</mark>
            </span>
          )}
          {f.tier === 3 && (
            <span className="badge">
              数位含{' '}
              {(f.digitKeywords ?? []).map((k, n) => (
                <span key={n}>
                  {n > 0 && ' '}
                  <mark className="hit hit--badge">{k}</mark>
                </span>
              ))}
            </span>
          )}
          {f.shortDate !== '' && <span>{f.shortDate}</span>}
        </span>
      </span>
      <Icon name="chevronRight" size={16} className="row__chevron" />
    </button>
  );
}, sameRow);

function SearchResults({
  view,
  records,
  on,
}: {
  view: ViewAnswer;
  records: StoredRecord[];
  on: { readonly current: RowHandlers };
}) {
  const rows = view.rows ?? [];
  if (view.total === 0)
    return (
      <div className="empty">
        <BirdDoodle />
        <h2 className="empty__title">没有相关记录</h2>
        <p className="empty__hint">换一个关键字试试</p>
      </div>
    );
  const headings = tierHeadings();
  const groups: { tier: number; rows: RowFacts[] }[] = [];
  for (const r of rows) {
    const last = groups[groups.length - 1];
    if (last && last.tier === r.tier) last.rows.push(r);
    else groups.push({ tier: r.tier ?? 1, rows: [r] });
  }
  // Keyed by place, not by record: the next keystroke's hits fill the rows
  // already on the page instead of removing them and building new ones, and
  // the rows in view stay laid out. A hit row holds no state of its own.
  return (
    <div className="hits">
      {groups.map((g, n) => (
        <section key={n} className="hits__group">
          <h2 className="hits__head">
            <b>{headings[g.tier - 1]}</b>
            <span className="hits__count">{view.tierCounts?.[String(g.tier) as '1'] ?? 0} 条</span>
          </h2>
          {g.rows.map((f, k) => (
            <HitRow key={k} facts={f} record={records[f.i]} on={on} />
          ))}
        </section>
      ))}
    </div>
  );
}

/** The load-more button, raised automatically while it stays within 320 px of the view. */
export function LoadMore({
  shown,
  total,
  onMore,
  watchKey,
}: {
  shown: number;
  total: number;
  onMore: () => void;
  watchKey: number;
}) {
  const block = useRef<HTMLDivElement>(null);
  useEffect(() => {
    const el = block.current;
    if (!el || typeof IntersectionObserver === 'undefined') return;
    // A new observer after every raise reports again while the block stays near.
    const observer = new IntersectionObserver(
      (entries) => {
        if (entries.some((e) => e.isIntersecting)) {
          observer.disconnect();
          onMore();
        }
      },
      { rootMargin: '320px 0px 320px 0px' },
    );
    observer.observe(el);
    return () => observer.disconnect();
  }, [watchKey, onMore]);
  return (
    <div className="loadmore" ref={block}>
      <button type="button" className="btn loadmore__btn" onClick={onMore}>
        加载更多（已显示 {shown} / {total}）
      </button>
      <p className="loadmore__hint">继续下滑会自动加载</p>
    </div>
  );
}
