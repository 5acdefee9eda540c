// The accordions of palaces and gua: one head button per row, the open row's
// details below it.
import type { ReactNode } from 'react';
import { LineGlyph } from '../../frame/widgets';
import { trigramLines } from '../../core/vocabulary';
import type { ReferenceGua, ReferencePalace } from '../../core/knowledge';

/** A gua's lines, bottom first: a hexagram is its lower trigram then its upper. */
export function guaLines(gua: ReferenceGua): number[] {
  if (gua.kind === 'bagua') return [...trigramLines(gua.symbol)];
  return [...trigramLines(gua.lowerSymbol ?? ''), ...trigramLines(gua.upperSymbol ?? '')];
}

function Row({
  id,
  open,
  onToggle,
  glyph,
  title,
  brief,
  children,
}: {
  id: string;
  open: boolean;
  onToggle: () => void;
  glyph: ReactNode;
  title: string;
  brief: string;
  children: ReactNode;
}) {
  return (
    <div className={open ? 'acc__row acc__row--open' : 'acc__row'} id={id}>
      <button type="button" className="acc__head" aria-expanded={open} onClick={onToggle}>
        <span className="acc__glyph">{glyph}</span>
        <span className="acc__title">{title}</span>
        <span className="acc__brief">{brief}</span>
        <span className="acc__arrow" aria-hidden="true">
          {open ? '▾' : '▸'}
        </span>
      </button>
      {open && <dl className="acc__body">{children}</dl>}
    </div>
  );
}

function Field({ label, children }: { label: string; children: ReactNode }) {
  return (
    <div className="acc__field">
      <dt>{label}</dt>
      <dd>{children}</dd>
    </div>
  );
}

export function PalaceAccordion({
  palaces,
  isOpen,
  onToggle,
}: {
  palaces: readonly ReferencePalace[];
  isOpen: (id: string) => boolean;
  onToggle: (id: string) => void;
}) {
  return (
    <div className="acc">
      {palaces.map((p) => {
        const key = String(p.id);
        const lines = p.guaSymbol ? [...trigramLines(p.guaSymbol)] : null;
        return (
          <Row
            key={key}
            id={`palace-row-${p.id}`}
            open={isOpen(key)}
            onToggle={() => onToggle(key)}
            glyph={lines ? <LineGlyph bits={lines} width={16} thickness={2} gap={2} /> : <span className="acc__center">中</span>}
            title={`${p.name}·${p.id}`}
            brief={p.brief}
          >
            <Field label="宫位">{`${p.name}宫 · ${p.direction}`}</Field>
            <Field label="洛书数">{p.id}</Field>
            <Field label="五行">{p.element || '—'}</Field>
            <Field label="对应卦">
              {lines ? (
                <span className="acc__gua">
                  <LineGlyph bits={lines} width={18} color="var(--gold)" />
                  {p.guaName}
                </span>
              ) : (
                '中宫无卦'
              )}
            </Field>
            <Field label="关键词">{p.keywords}</Field>
          </Row>
        );
      })}
    </div>
  );
}

export function GuaAccordion({
  gua,
  isOpen,
  onToggle,
}: {
  gua: readonly ReferenceGua[];
  isOpen: (id: string) => boolean;
  onToggle: (id: string) => void;
}) {
  return (
    <div className="acc">
      {gua.map((g) => {
        const lines = guaLines(g);
        return (
          <Row
            key={g.id}
            id={`gua-row-${g.id}`}
            open={isOpen(g.id)}
            onToggle={() => onToggle(g.id)}
            glyph={<LineGlyph bits={lines} width={16} thickness={2} gap={2} />}
            title={g.name}
            brief={g.brief}
          >
            <Field label="卦符">
              <LineGlyph bits={lines} width={22} color="var(--gold)" />
            </Field>
            {g.kind === 'hexagram' ? <Field label="上下卦">{g.upperLower}</Field> : <Field label="象与方位">{g.nature}</Field>}
            <Field label="关键词">{g.keywords}</Field>
            <Field label="说明">{g.explanation}</Field>
          </Row>
        );
      })}
    </div>
  );
}
