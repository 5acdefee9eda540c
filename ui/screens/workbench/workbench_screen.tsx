// The desktop workbench: one window with a side navigation, the records table
// with selection, paging and bulk delete, a drawer for one record and the
// compose overlay. Sections other than `data` show their page header here.
import { useCallback, useEffect, useRef, useState, type ReactNode } from 'react';
import { Icon, PageHeader, confirmLeave, scrollRegionAttribute, useDialogs } from '../../frame';
import { appInfo, isHostPresent } from '../../platform';
import { softDeleteRecord, tagNameMap } from '../../store';
import { formatMonthDay } from '../../core/vocabulary';
import { Marked, SearchBar, SearchPanel, TypeChips, errorText, useRecordFilter, useRecordIndex } from '../../records';
import { ComposeForm } from '../compose';
import { Drawer } from './drawer';
import { CompactDrawCell } from './draw_cell';
import { revealTableTop } from './reveal';
import './workbench.css';

export type SectionKey = 'data' | 'numbers' | 'predictions' | 'docs' | 'settings';
export type ComposeRequest = { id?: string; preset?: { type?: string; role?: 'flat' | 'special'; number?: number } };

export const sectionItems: { key: SectionKey; label: string }[] = [
  { key: 'data', label: '观象' },
  { key: 'numbers', label: '术普' },
  { key: 'predictions', label: '推算' },
  { key: 'docs', label: '经藏' },
  { key: 'settings', label: '设置' },
];

const pageSize = 50;

/** What the other sections may ask of the workbench. */
export interface WorkbenchActions {
  openInDrawer: (id: string) => void;
  compose: (request: ComposeRequest) => void;
  reload: () => Promise<void>;
  setSection: (s: SectionKey) => void;
}

// The sections beside `data` until their own screens join: their page header.
const sectionDescriptions: Record<Exclude<SectionKey, 'data'>, string | undefined> = {
  numbers: '按术的类型查看每个号码的全部来源记录与描述。',
  predictions: '把推算出的一组号码存下来；以后按类型回看，逐个号码找来源。',
  docs: '九宫八卦 · 河图洛书 · 只读',
  settings: '外观与数据',
};
export function otherSection(key: Exclude<SectionKey, 'data'>, _actions: WorkbenchActions): ReactNode {
  const label = sectionItems.find((s) => s.key === key)!.label;
  return <PageHeader kicker={`${appInfo.name} · ${label}`} title={label} description={sectionDescriptions[key]} />;
}

export function WorkbenchScreen() {
  const dialogs = useDialogs();
  const host = isHostPresent();
  const [section, setSection] = useState<SectionKey>('data');
  const [tagNames, setTagNames] = useState<ReadonlyMap<string, string>>(new Map());
  const [panel, setPanel] = useState(false);
  const [pageIndex, setPageIndex] = useState(0);
  const [selection, setSelection] = useState<string[]>([]);
  const [drawerId, setDrawerIdRaw] = useState<string | null>(null);
  const [derivationOpen, setDerivationOpen] = useState(false);
  const [composeRequest, setComposeRequest] = useState<ComposeRequest | null>(null);
  const [busy, setBusy] = useState(false);
  const [message, setMessage] = useState<string | null>(null);
  const tableArea = useRef<HTMLDivElement>(null);

  const { loaded, reload: reloadRecords } = useRecordIndex((e) => setMessage(`载入记录失败：${errorText(e)}`));
  const reload = useCallback(async () => {
    await Promise.all([
      reloadRecords(),
      tagNameMap().then(setTagNames, () => undefined),
    ]);
  }, [reloadRecords]);
  useEffect(() => {
    tagNameMap().then(setTagNames, () => undefined);
  }, []);

  const setDrawerId = useCallback((id: string | null) => {
    setDrawerIdRaw((old) => {
      if (old !== id) setDerivationOpen(false);
      return id;
    });
  }, []);

  // Any change of the query or a filter goes back to the first page.
  const filter = useRecordFilter(loaded, { mode: 'rows', page: pageIndex, pageSize }, { onChange: () => setPageIndex(0) });
  const { type, view, page } = filter;
  const total = view?.total ?? 0;
  const pageCount = Math.max(1, Math.ceil(total / pageSize));
  const pageRows = view?.rows ?? [];
  const pageFully = pageRows.length > 0 && pageRows.every((r) => selection.includes(r.id));
  const records = loaded?.records ?? [];

  const toggle = (id: string) =>
    setSelection((s) => (s.includes(id) ? s.filter((x) => x !== id) : [...s, id]));
  const togglePage = () =>
    setSelection((s) => {
      const ids = pageRows.map((r) => r.id);
      if (pageFully) return s.filter((x) => !ids.includes(x));
      return [...s, ...ids.filter((x) => !s.includes(x))];
    });

  const bulkDelete = async () => {
    if (selection.length === 0) return;
    const ids = [...selection];
    const ok = await dialogs.confirm(`删除选中的 ${ids.length} 条？只产生墓碑，旧备份不会把它们复活。`, {
      confirmLabel: '删除',
      danger: true,
    });
    if (!ok) return;
    setBusy(true);
    let done = 0;
    try {
      for (const id of ids) {
        await softDeleteRecord(id);
        done++;
      }
      await reload();
      setSelection([]);
      setMessage(`已删除 ${ids.length} 条（墓碑）`);
    } catch (e) {
      // The records deleted before the failure stay deleted; show that truthfully.
      setMessage(`删除中断：已删除 ${done} 条，其余 ${ids.length - done} 条未删除。${errorText(e)}`);
      await reloadRecords();
    } finally {
      setBusy(false);
    }
  };

  const singleDelete = async (id: string) => {
    const ok = await dialogs.confirm('删除这条记录？只产生墓碑，旧备份不会把它复活。', { confirmLabel: '删除', danger: true });
    if (!ok) return;
    setBusy(true);
    try {
      await softDeleteRecord(id);
      if (drawerId === id) setDrawerId(null);
      // A deleted row is gone from every page: the selection must not count it.
      setSelection((s) => s.filter((x) => x !== id));
      await reload();
      setMessage('已删除 1 条（墓碑）');
    } catch (e) {
      setMessage(`删除失败：${errorText(e)}`);
    } finally {
      setBusy(false);
    }
  };

  const goSection = async (key: SectionKey) => {
    if (!(await confirmLeave())) return;
    setComposeRequest(null);
    setSection(key);
  };

  const actions: WorkbenchActions = {
    openInDrawer: (id) => setDrawerId(id),
    compose: (request) => setComposeRequest(request),
    reload,
    setSection: (s) => void goSection(s),
  };

  let description: string;
  if (!view) description = '载入中…';
  else if (total === 0) description = type === 'all' ? '还没有记录' : '这个分类还没有记录';
  else description = `覆盖 ${view.shownDistinct} 个数 · 最近 ${view.shownLatest ? formatMonthDay(view.shownLatest) : ''}`;

  const drawerAt = loaded && drawerId !== null ? records.findIndex((r) => r.id === drawerId) : -1;

  return (
    <div className={host ? 'pc pc--host' : 'pc pc--preview'}>
      <div className="pc__bar">
        <span className="pc__dots" aria-hidden="true">
          <i />
          <i />
          <i />
        </span>
        <span className="pc__title">{host ? 'Veydra · 桌面版' : 'Veydra · PC 预览'}</span>
        <span className="pc__badge">{host ? '桌面版' : 'Web 预览'}</span>
      </div>
      <div className="pc__body">
        <aside className="pc__side">
          <div className="pc__brand">Veydra</div>
          <div className="pc__tagline">以术（数）为索引</div>
          <nav className="pc__nav" aria-label="PC 导航">
            {sectionItems.map((s) => (
              <button
                key={s.key}
                type="button"
                className={section === s.key ? 'pc__navitem pc__navitem--current' : 'pc__navitem'}
                aria-current={section === s.key ? 'page' : undefined}
                onClick={() => void goSection(s.key)}
              >
                {s.label}
              </button>
            ))}
          </nav>
          <p className="pc__note">
            桌面版与手机版各自独立。
            <br />
            数据只保存在当前设备。
          </p>
        </aside>
        <div className="pc__mainwrap">
        <main className="pc__main" {...{ [scrollRegionAttribute]: '' }}>
          {section !== 'data' ? (
            otherSection(section, actions)
          ) : (
            <>
              <PageHeader
                kicker={`${appInfo.name} · 观象`}
                title="观象"
                count={view ? total : '—'}
                unit="条"
                description={description}
                action={
                  <button
                    type="button"
                    className="roundbtn"
                    aria-label="新增记录"
                    title="新增记录"
                    onClick={() => setComposeRequest({})}
                  >
                    <Icon name="plus" size={22} />
                  </button>
                }
              />
              <TypeChips
                value={type}
                onChange={filter.setType}
                countOf={(t) => (view ? view.counts[t] : t === 'all' ? '—' : 0)}
              />
              <SearchBar filter={filter} open={panel} onOpen={() => setPanel(true)} />
              <div className="pc__batch">
                {selection.length > 0 && (
                  <>
                    <b>已选 {selection.length} 条</b>
                    <button type="button" className="btn btn--danger" disabled={busy} onClick={() => void bulkDelete()}>
                      删除
                    </button>
                    <button type="button" className="btn" disabled={busy} onClick={() => setSelection([])}>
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
                  <p className="muted">没有记录</p>
                ) : (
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
                    <tbody>
                      {pageRows.map((f) => {
                        const record = records[f.i];
                        const selected = selection.includes(f.id);
                        return (
                          <tr key={f.id} className={selected ? 'rtable__row rtable__row--selected' : 'rtable__row'}>
                            <td>
                              <input
                                type="checkbox"
                                aria-label={`选择 ${record.shu}`}
                                checked={selected}
                                onChange={() => toggle(f.id)}
                              />
                            </td>
                            <td className="rtable__num">
                              <Marked segments={f.numberMarks} text={f.number} />
                            </td>
                            <td>
                              <CompactDrawCell facts={f} />
                            </td>
                            <td className="rtable__content">
                              <button type="button" className="rtable__open" title={record.content} onClick={() => setDrawerId(f.id)}>
                                <Marked segments={f.content} text={record.content} />
                              </button>
                            </td>
                            <td className="rtable__date">{f.shortDate || '—'}</td>
                            <td className="rtable__ops">
                              <button type="button" className="btn" onClick={() => setComposeRequest({ id: f.id })}>
                                编辑
                              </button>
                              <button type="button" className="btn btn--danger" disabled={busy} onClick={() => void singleDelete(f.id)}>
                                删除
                              </button>
                            </td>
                          </tr>
                        );
                      })}
                    </tbody>
                  </table>
                )}
              </div>
              <div className="pc__pager">
                <span>
                  第 {page + 1} / {pageCount} 页
                </span>
                <button
                  type="button"
                  className="btn"
                  disabled={page === 0}
                  onClick={() => {
                    setPageIndex(page - 1);
                    revealTableTop(tableArea.current);
                  }}
                >
                  上一页
                </button>
                <button
                  type="button"
                  className="btn"
                  disabled={page >= pageCount - 1}
                  onClick={() => {
                    setPageIndex(page + 1);
                    revealTableTop(tableArea.current);
                  }}
                >
                  下一页
                </button>
              </div>
            </>
          )}
        </main>
        {loaded && drawerAt >= 0 && (
          <Drawer
            index={loaded.index}
            at={drawerAt}
            record={records[drawerAt]}
            tagNames={tagNames}
            busy={busy}
            derivationOpen={derivationOpen}
            onToggleDerivation={() => setDerivationOpen((o) => !o)}
            onClose={() => setDrawerId(null)}
            onOpen={(id) => setDrawerId(id)}
            onEdit={(id) => {
              setDrawerId(null);
              setComposeRequest({ id });
            }}
            onDelete={(id) => void singleDelete(id)}
          />
        )}
        {composeRequest && (
          <div className="pc__overlay">
            <div
              className="pc__dialog"
              role="dialog"
              aria-modal="true"
              aria-label={composeRequest.id !== undefined ? '编辑记录' : '新增记录'}
            >
              <ComposeForm
                id={composeRequest.id}
                preset={composeRequest.preset}
                onCancel={() => setComposeRequest(null)}
                onSaved={(id) => {
                  setComposeRequest(null);
                  void reload().then(() => setDrawerId(id));
                }}
              />
            </div>
          </div>
        )}
        </div>
        {panel && <SearchPanel filter={filter} onClose={() => setPanel(false)} />}
      </div>
    </div>
  );
}
