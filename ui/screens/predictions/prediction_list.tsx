// The list view: the type filters with their counts and one row per
// prediction, newest first, its numbers marked where a record was chosen.
import { useMemo, useState } from 'react';
import {
  formatPredictionNumbers,
  predictionTimes,
  predictionTypeRule,
  predictionTypeRules,
  type Prediction,
  type PredictionChoices,
} from '../../core/predictions';
import type { LotteryTypeKey } from '../../core/vocabulary';
import { Icon } from '../../frame';

export type TypeFilter = 'all' | LotteryTypeKey;

// Rows drawn at first and added per press of "显示更多": a list of thousands
// of predictions opens at once instead of drawing every row.
const kPage = 100;

export function TypeFilters({
  predictions,
  filter,
  onFilter,
}: {
  predictions: readonly Prediction[];
  filter: TypeFilter;
  onFilter: (f: TypeFilter) => void;
}) {
  const counts = useMemo(() => {
    const c: Record<string, number> = {};
    for (const p of predictions) c[p.type] = (c[p.type] ?? 0) + 1;
    return c;
  }, [predictions]);
  return (
    <div className="predfilters" role="group" aria-label="推算类型">
      <button type="button" className="predfilter" aria-pressed={filter === 'all'} onClick={() => onFilter('all')}>
        全部 <b className="predfilter__count">{predictions.length}</b>
      </button>
      {predictionTypeRules().map((r) => (
        <button
          key={r.key}
          type="button"
          className={`predfilter predfilter--${r.key}`}
          aria-pressed={filter === r.key}
          onClick={() => onFilter(r.key)}
        >
          <span className={`preddot preddot--${r.key}`} aria-hidden="true" />
          {r.label} <b className="predfilter__count">{counts[r.key] ?? 0}</b>
        </button>
      ))}
    </div>
  );
}

export function Numbers({ prediction, chosen }: { prediction: Prediction; chosen: (slot: string) => boolean }) {
  const f = formatPredictionNumbers(prediction);
  const ball = (text: string, slot: string) => {
    const on = chosen(slot);
    return (
      <span key={slot} className={on ? 'predball predball--chosen' : 'predball'} data-chosen={on || undefined}>
        {text}
      </span>
    );
  };
  return (
    <span className="prednums">
      {f.flat.map((t, i) => ball(t, `flat-${i}`))}
      <span className="prednums__sep" aria-hidden="true">
        ---
      </span>
      {f.special.map((t, i) => ball(t, `special-${i}`))}
    </span>
  );
}

export interface PredictionRowsProps {
  predictions: readonly Prediction[];
  choices: PredictionChoices;
  onOpen: (p: Prediction) => void;
  onEdit: (p: Prediction) => void;
  onDelete: (p: Prediction) => void;
}

export function PredictionRows({ predictions, choices, onOpen, onEdit, onDelete }: PredictionRowsProps) {
  const [shown, setShown] = useState(kPage);
  const now = Date.now();
  if (predictions.length === 0) {
    return (
      <div className="predempty">
        <h2 className="predempty__title">还没有推算记录</h2>
        <p className="predempty__hint">选一个类型，录一组号码存下来。</p>
      </div>
    );
  }
  return (
    <>
      <ul className="predrows">
        {predictions.slice(0, shown).map((p) => {
          const slots = choices[p.id] ?? {};
          return (
            <li key={p.id} className={`predrow predrow--${p.type}`} data-id={p.id}>
              <button type="button" className="predrow__open" onClick={() => onOpen(p)}>
                <span className="predrow__type">{predictionTypeRule(p.type)?.label}</span>
                <Numbers prediction={p} chosen={(slot) => slot in slots} />
                <span className="predrow__time">{predictionTimes(p.created_at, now).short}</span>
              </button>
              <span className="predrow__ops">
                <button type="button" className="predrow__op" aria-label="编辑这组推算" onClick={() => onEdit(p)}>
                  <Icon name="edit" size={16} />
                  编辑
                </button>
                <button
                  type="button"
                  className="predrow__op predrow__op--danger"
                  aria-label="删除这组推算"
                  onClick={() => onDelete(p)}
                >
                  <Icon name="delete" size={16} />
                  删除
                </button>
              </span>
            </li>
          );
        })}
      </ul>
      {predictions.length > shown && (
        <div className="predmore">
          <button type="button" className="btn" onClick={() => setShown((n) => n + kPage)}>
            显示更多（还有 {predictions.length - shown} 组）
          </button>
        </div>
      )}
    </>
  );
}
