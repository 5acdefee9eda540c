// "术普": for a type, a role and a number, the records that back it. The grid
// shows how many sources every number of the type's range has.
import { useEffect, useId, useMemo, useRef, useState } from 'react';
import { Icon, PageHeader, navigate, type ComposePreset } from '../../frame';
import { appInfo } from '../../platform';
import { listRecords, type StoredRecord } from '../../store';
import { createRecordIndex, type NumberIndexAnswer } from '../../core/search';
import {
  formatShortDate,
  lotteryTypes,
  numberRange,
  numberRoles,
  pad2,
  type LotteryTypeKey,
  type NumberRoleKey,
} from '../../core/vocabulary';
import { TabList, tabId } from './tab_list';
import './numbers.css';

export interface NumbersScreenProps {
  /** Workbench mode: open a record in its drawer. */
  onOpenRecord?: (id: string) => void;
  /** Workbench mode: start a new record with a preset. */
  onNewRecord?: (preset: { type: LotteryTypeKey; role: NumberRoleKey; number: number }) => void;
  /** Nine cells a row instead of seven. */
  wide?: boolean;
}

interface Loaded {
  records: StoredRecord[];
  index: NumberIndexAnswer;
}

export function NumbersScreen({ onOpenRecord, onNewRecord, wide = false }: NumbersScreenProps) {
  const [loaded, setLoaded] = useState<Loaded | null>(null);
  const [type, setType] = useState<LotteryTypeKey>('aomen');
  const [role, setRole] = useState<NumberRoleKey>('flat');
  const [number, setNumber] = useState(1);
  const initialised = useRef(false);
  const detail = useRef<HTMLElement>(null);
  const ids = useId();
  const panelId = `${ids}-panel`;

  useEffect(() => {
    let current = true;
    listRecords().then(
      (records) => {
        if (!current) return;
        const index = createRecordIndex(records);
        try {
          setLoaded({ records, index: index.numberIndex() });
        } finally {
          index.dispose();
        }
      },
      () => undefined,
    );
    return () => {
      current = false;
    };
  }, []);

  const entries = useMemo(() => loaded?.index.entries ?? [], [loaded]);
  useEffect(() => {
    if (initialised.current || entries.length === 0) return;
    initialised.current = true;
    const first = entries[0];
    setType(first.type);
    setRole(first.role);
    setNumber(first.number);
  }, [entries]);

  const grid = useMemo(() => numberRange(type, role), [type, role]);
  useEffect(() => {
    if (number > grid.length) setNumber(1);
  }, [grid.length, number]);

  const byNumber = useMemo(() => {
    const m = new Map<number, (typeof entries)[number]>();
    for (const e of entries) if (e.type === type && e.role === role && !m.has(e.number)) m.set(e.number, e);
    return m;
  }, [entries, type, role]);
  const selected = byNumber.get(number) ?? null;
  const typeInfo = lotteryTypes().find((t) => t.key === type);
  const roleLabel = numberRoles().find((r) => r.key === role)?.label ?? '';

  const openRecord = (id: string) => (onOpenRecord ? onOpenRecord(id) : navigate({ name: 'detail', id }));
  const addRecord = () => {
    const preset = { type, role, number };
    if (onNewRecord) onNewRecord(preset);
    else navigate({ name: 'compose', preset: preset as ComposePreset });
  };

  return (
    <div className={`page page--numbers numbers--${type}${wide ? ' numbers--wide' : ''}`}>
      <PageHeader
        kicker={`${appInfo.name} · 术普`}
        title="术普"
        description="按术的类型查看每个号码的全部来源记录与描述。"
        action={
          <button type="button" className="roundbtn" aria-label="新增术普记录" onClick={addRecord}>
            <Icon name="plus" size={22} />
          </button>
        }
      />
      <TabList
        className="numbers__tabs"
        label="术的类型"
        idPrefix={`${ids}-type`}
        panelId={panelId}
        selected={type}
        onSelect={(key) => {
          setType(key);
          setNumber(1);
        }}
        items={lotteryTypes().map((t) => ({
          key: t.key,
          content: (
            <>
              <span className={`dot dot--${t.key}`} />
              {t.label}
              <b className="chip__count">{loaded ? loaded.index.counts[t.key] : 0}</b>
            </>
          ),
        }))}
      />
      <TabList
        className="numbers__tabs"
        label="平码或特码"
        idPrefix={`${ids}-role`}
        panelId={panelId}
        selected={role}
        onSelect={(key) => {
          setRole(key);
          setNumber(1);
        }}
        items={numberRoles().map((r) => ({ key: r.key, content: r.label }))}
      />
      <div role="tabpanel" id={panelId} aria-labelledby={`${tabId(`${ids}-type`, type)} ${tabId(`${ids}-role`, role)}`}>
        <ul className="numgrid" aria-label="号码列表">
          {grid.map((n) => {
            const entry = byNumber.get(n);
            const active = n === number;
            const cls = ['numgrid__cell', active ? 'numgrid__cell--active' : '', entry ? '' : 'numgrid__cell--empty'].join(' ');
            return (
              <li key={n}>
                <button
                  type="button"
                  className={cls.trim()}
                  aria-pressed={active}
                  onClick={() => {
                    setNumber(n);
                    detail.current?.scrollIntoView({ behavior: 'smooth', block: 'start' });
                  }}
                >
                  <span className="numgrid__n">{pad2(n)}</span>
                  <span className="numgrid__k">{entry ? `${entry.sources.length} 源` : '—'}</span>
                </button>
              </li>
            );
          })}
        </ul>
        <section className="numdetail" ref={detail} aria-live="polite">
          <div className="numdetail__head">
            <span>{typeInfo?.label}</span>
            <span>{roleLabel}</span>
            <span className="numdetail__n">{pad2(number)}</span>
          </div>
          {selected && loaded && selected.sources.length > 0 ? (
            <ol className="numdetail__list">
              {selected.sources.map((s, k) => {
                const record = loaded.records[s.i];
                const date = formatShortDate(record);
                return (
                  <li key={k} className="numdetail__item">
                    <div className="numdetail__meta">
                      {selected.role === 'special' ? '特码' : '平码'} · {date === '' ? '未记日期' : date}
                    </div>
                    <p className="numdetail__content user-text">{record.content}</p>
                    <button type="button" className="btn" onClick={() => openRecord(record.id)}>
                      查看记录
                    </button>
                  </li>
                );
              })}
            </ol>
          ) : (
            <div className="empty">
              <h2 className="empty__title">暂无来源记录</h2>
              <p className="empty__hint">这个号码还没有在观象数据中出现。</p>
            </div>
          )}
        </section>
      </div>
    </div>
  );
}
