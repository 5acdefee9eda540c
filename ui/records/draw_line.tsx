// The draw line of a list row or a search hit: the type chip, the hit status
// and, for a whole draw, the drawn numbers with the record's own marked.
import type { RowFacts } from '../core/search';
import { backSeparator, hitStatusText } from '../core/vocabulary';
import './records.css';

export function DrawLine({ facts }: { facts: RowFacts }) {
  const r = facts.reading;
  if (!r) return null;
  const status = hitStatusText('list', r.status);
  const kind = r.status.kind === 'miss' ? 'miss' : 'hit';
  return (
    <div className="drawline" aria-label={`中奖号码 ${r.draw}`}>
      <span className={`typechip typechip--${r.typeKey ?? 'none'}`}>{r.type}</span>
      <span className={`statuschip statuschip--${kind}`} title={status.title}>
        {status.text}
      </span>
      {r.form === 'draw' && (
        <span className="drawline__numbers">
          {r.drawn.map((d, k) => (
            <span key={k} className="drawline__item">
              {d.backStart && <span className="drawline__sep">{backSeparator()}</span>}
              {d.hit ? <mark className="hit drawline__n">{d.text}</mark> : <span className="drawline__n">{d.text}</span>}
            </span>
          ))}
        </span>
      )}
    </div>
  );
}
