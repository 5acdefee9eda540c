// The reference screen "经藏": palaces, trigrams, hexagrams and the drawings of
// the knowledge base, with a search that jumps to the chosen item. Read-only.
import { useEffect, useMemo, useRef, useState } from 'react';
import { BirdDoodle, PageHeader } from '../../frame/widgets';
import { appInfo } from '../../platform';
import { referenceEntries, referenceSearch, type SearchHit } from '../../core/knowledge';
import { GuaAccordion, PalaceAccordion } from './accordions';
import { FigureStage, FigureViewer } from './figure_stage';
import {
  docsTabs,
  elementColors,
  figureById,
  figureTexts,
  kindLabels,
  subViews,
  type DocsTab,
  type FigureId,
  type SubView,
} from './figures';
import { LuoshuPlate } from './luoshu_plate';
import { NinePalacePlate } from './nine_palace_plate';
import './docs.css';

/** `default` opens the first row of the tab; `none` leaves every row closed. */
type OpenItem = { kind: 'default' } | { kind: 'none' } | { kind: 'item'; id: string };

const firstOf: Record<DocsTab, string | null> = { palace: '1', bagua: 'ba.qian', hex: 'hx.0001', figure: null };

function Panel({ title, meta, children }: { title: string; meta: string; children: React.ReactNode }) {
  return (
    <section className="docs__panel">
      <div className="docs__panel-head">
        <b className="docs__panel-title">{title}</b>
        <span className="docs__panel-meta">{meta}</span>
      </div>
      {children}
    </section>
  );
}

// Scrolls a row into view after the frame that shows it.
function useScrollTarget() {
  const [target, setTarget] = useState<string | null>(null);
  useEffect(() => {
    if (!target) return;
    const frame = requestAnimationFrame(() => {
      document.getElementById(target)?.scrollIntoView({ behavior: 'smooth', block: 'nearest' });
      setTarget(null);
    });
    return () => cancelAnimationFrame(frame);
  }, [target]);
  return setTarget;
}

export function DocsScreen() {
  const entries = referenceEntries();
  const [tab, setTab] = useState<DocsTab>('palace');
  const [open, setOpen] = useState<OpenItem>({ kind: 'default' });
  const [sub, setSub] = useState<SubView>('plate');
  const [full, setFull] = useState<FigureId | null>(null);
  const [query, setQuery] = useState('');
  const scrollTo = useScrollTarget();
  const searchRef = useRef<HTMLInputElement>(null);

  const openId = open.kind === 'item' ? open.id : open.kind === 'default' ? firstOf[tab] : null;
  const isOpen = (id: string) => openId === id;
  const toggle = (id: string) => setOpen(isOpen(id) ? { kind: 'none' } : { kind: 'item', id });

  const hexagrams = useMemo(() => entries.gua.filter((g) => g.kind === 'hexagram'), [entries]);
  const trigrams = useMemo(() => entries.gua.filter((g) => g.kind === 'bagua'), [entries]);
  const hits = useMemo(() => (query.trim() ? referenceSearch(query, figureTexts) : null), [query]);

  const changeTab = (next: DocsTab) => {
    setTab(next);
    setOpen({ kind: 'default' });
    if (next === 'figure') setSub('plate');
  };
  const chooseSub = (next: SubView) => {
    setSub(next);
    setFull(null);
  };
  const choose = (hit: SearchHit) => {
    setQuery('');
    if (hit.kind === 'figure') {
      setTab('figure');
      setOpen({ kind: 'default' });
      setSub(hit.id as FigureId);
      setFull(hit.id as FigureId);
      return;
    }
    setTab(hit.kind === 'palace' ? 'palace' : hit.kind === 'bagua' ? 'bagua' : 'hex');
    setOpen({ kind: 'item', id: hit.id });
    scrollTo(hit.kind === 'palace' ? `palace-row-${hit.id}` : `gua-row-${hit.id}`);
  };
  const pickPalace = (id: number) => {
    setOpen({ kind: 'item', id: String(id) });
    scrollTo(`palace-row-${id}`);
  };

  const fullFigure = full ? figureById(full) : undefined;
  const selectedPalace = tab === 'palace' && openId ? Number(openId) : null;

  return (
    <div className="docs">
      <PageHeader kicker={`${appInfo.name} · 经藏`} title="经藏" description="九宫八卦 · 河图洛书 · 只读" />
      <div className="docs__search">
        <input
          ref={searchRef}
          type="search"
          className="docs__query"
          placeholder="搜卦名、宫位、关键词"
          aria-label="搜索经藏"
          value={query}
          onChange={(e) => setQuery(e.target.value)}
        />
        {query !== '' && (
          <button
            type="button"
            className="btn docs__clear"
            onClick={() => {
              setQuery('');
              searchRef.current?.focus();
            }}
          >
            清空
          </button>
        )}
      </div>

      {hits ? (
        hits.length ? (
          <ul className="docs__hits" aria-label="搜索结果">
            {hits.map((h) => (
              <li key={`${h.kind}:${h.id}`}>
                <button type="button" className="docs__hit" data-kind={h.kind} data-id={h.id} onClick={() => choose(h)}>
                  <span className="docs__hit-kind">{kindLabels[h.kind]}</span>
                  <span className="docs__hit-name">{h.name}</span>
                  <span className="docs__hit-meta">{h.meta}</span>
                </button>
              </li>
            ))}
          </ul>
        ) : (
          <div className="empty docs__empty">
            <BirdDoodle />
            <p className="empty__title">没有找到</p>
            <p className="empty__hint">换个卦名、宫位或关键词试试</p>
          </div>
        )
      ) : (
        <>
          <div className="docs__tabs">
            {docsTabs.map((t) => (
              <button
                key={t.id}
                type="button"
                className={t.id === tab ? 'docs__tab docs__tab--on' : 'docs__tab'}
                aria-pressed={t.id === tab}
                onClick={() => changeTab(t.id)}
              >
                {t.label}
              </button>
            ))}
          </div>
          {tab === 'palace' && (
            <Panel title="洛书九宫" meta="戴九履一 · 左三右七 · 二四为肩 · 六八为足">
              <NinePalacePlate palaces={entries.palaces} selected={selectedPalace} onPick={pickPalace} />
              <ul className="docs__legend" aria-label="五行">
                {elementColors.map((e) => (
                  <li key={e.element}>
                    <span className="docs__swatch" style={{ background: e.color }} />
                    {e.element}
                  </li>
                ))}
              </ul>
              <PalaceAccordion palaces={entries.palaces} isOpen={isOpen} onToggle={toggle} />
            </Panel>
          )}
          {tab === 'bagua' && (
            <Panel title="八卦" meta="共 8 条 · 点任一条展开">
              <GuaAccordion gua={trigrams} isOpen={isOpen} onToggle={toggle} />
            </Panel>
          )}
          {tab === 'hex' && (
            <Panel title="六十四卦" meta="共 64 条 · 点任一条展开">
              <GuaAccordion gua={hexagrams} isOpen={isOpen} onToggle={toggle} />
            </Panel>
          )}
          {tab === 'figure' && (
            <Panel title="河图洛书" meta="图版 · 相位 · 算法 · 手稿原图">
              <div className="docs__subtabs" role="tablist" aria-label="河图洛书内容">
                {subViews.map((s) => (
                  <button
                    key={s.id}
                    type="button"
                    role="tab"
                    aria-selected={s.id === sub}
                    className={s.id === sub ? 'docs__subtab docs__subtab--on' : 'docs__subtab'}
                    onClick={() => chooseSub(s.id)}
                  >
                    {s.label}
                  </button>
                ))}
              </div>
              {sub === 'plate' ? <LuoshuPlate /> : <FigureStage figure={figureById(sub)!} onOpen={() => setFull(sub)} />}
              <p className="docs__note">
                相位图 / 算法图已先出手绘参考稿；具体取数法以你的手稿 / 口传为准。图片随版本内置、不联网。
              </p>
            </Panel>
          )}
        </>
      )}
      {fullFigure && <FigureViewer figure={fullFigure} onClose={() => setFull(null)} />}
    </div>
  );
}
