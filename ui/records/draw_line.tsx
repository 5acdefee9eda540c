// The draw line of a list row or a search hit: the type chip, the hit status
// and, for a whole draw, the drawn numbers with the record's own marked.
import type { RowFacts } from '../core/search';
import { numberRoleOf } from '../core/vocabulary';
import './records.css';

export function DrawLine({ facts }: { facts: RowFacts }) {
  const r = facts.reading;
  if (!r) return null;
  const s = r.status;
  let status: { text: string; title: string; kind: string };
  if (s.kind === 'miss') status = { text: '未中', title: '未在中奖号码', kind: 'miss' };
  else if (s.kind === 'role') status = { text: numberRoleOf(s.role)?.label ?? s.role, title: '未在中奖号码', kind: 'hit' };
  else status = { text: `第${s.position}位`, title: `号码排序第 ${s.position} 位`, kind: 'hit' };
  return (
    <div className="drawline" aria-label={`中奖号码 ${r.draw}`}>
      <span className={`typechip typechip--${r.typeKey ?? 'none'}`}>{r.type}</span>
      <span className={`statuschip statuschip--${status.kind}`} title={status.title}>
        {status.text}
      </span>
      {r.form === 'draw' && (
        <span className="drawline__numbers">
          {r.drawn.map((d, k) => (
            <span key={k} className="drawline__item">
              {d.backStart && <span className="drawline__sep">---</span>}
              {d.hit ? <mark className="hit drawline__n">{d.text}</mark> : <span className="drawline__n">{d.text}</span>}
            </span>
          ))}
        </span>
      )}
    </div>
  );
}
