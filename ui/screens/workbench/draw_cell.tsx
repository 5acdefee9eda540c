// A record's reading in the workbench: compact in the table, full in the drawer.
import type { RowFacts } from '../../core/search';
import { backSeparator, hitStatusText } from '../../core/vocabulary';

export function CompactDrawCell({ facts }: { facts: RowFacts }) {
  const r = facts.reading;
  if (!r) return <span className="muted">—</span>;
  const style = r.form === 'draw' ? 'none' : r.role === 'special' ? 'te' : 'ping';
  return (
    <span className="drawcell">
      <span className={`typechip typechip--${r.typeKey ?? 'none'}`}>{r.type}</span>
      <span className={`pctag pctag--${style}`}>{hitStatusText('workbench', r.status).text}</span>
    </span>
  );
}

export function FullDrawCell({ facts, onNumber }: { facts: RowFacts; onNumber: (n: number) => void }) {
  const r = facts.reading;
  if (!r) return <span className="muted">—</span>;
  return (
    <span className="drawcell drawcell--full">
      <span className={`typechip typechip--${r.typeKey ?? 'none'}`}>{r.type}</span>
      {r.drawn.map((d, k) => (
        <span key={k} className="drawcell__item">
          {d.backStart && <span className="drawline__sep">{backSeparator()}</span>}
          {d.hit ? (
            <mark className="hit">{d.text}</mark>
          ) : (
            <button
              type="button"
              className="detail__link"
              title={`查看 ${d.text} 号记录`}
              aria-label={`查看 ${d.text} 号记录`}
              onClick={() => onNumber(d.n)}
            >
              {d.text}
            </button>
          )}
        </span>
      ))}
      <span className={r.status.kind === 'miss' ? 'muted' : 'drawcell__status'}>{hitStatusText('workbench', r.status).text}</span>
    </span>
  );
}
