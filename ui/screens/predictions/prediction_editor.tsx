// The editor of one prediction, shown in place of the list's rows: the type,
// one box per number, the check of the numbers and the save through the store.
import { useState, type ChangeEvent, type FormEvent } from 'react';
import { useHideBackToTop } from '../../frame';
import {
  checkPredictionNumbers,
  formatPredictionNumbers,
  predictionTypeRule,
  predictionTypeRules,
  type Prediction,
} from '../../core/predictions';
import type { LotteryTypeKey } from '../../core/vocabulary';
import { PredictionInputError, type PredictionStore } from '../../predictions';

export interface PredictionEditorProps {
  store: PredictionStore;
  /** The prediction being edited; null for a new one. */
  editing: Prediction | null;
  onCancel: () => void;
  /** After a successful save, with the saved prediction. */
  onSaved: (saved: Prediction) => void;
}

const kFull = '请把号码填满，每格两位';
const kGone = '这组推算已不存在，可能刚被删除';

// Full-width digits count as the digits they show (typed with a Chinese
// input method); everything else is dropped, and at most two digits stay.
export function boxValue(typed: string): string {
  const ascii = typed.replace(/[０-９]/g, (d) => String.fromCharCode(d.charCodeAt(0) - 0xff10 + 0x30));
  return ascii.replace(/[^0-9]/g, '').slice(0, 2);
}

function emptyBoxes(type: LotteryTypeKey): { flat: string[]; special: string[] } {
  const rule = predictionTypeRule(type)!;
  return { flat: Array(rule.flatCount).fill(''), special: Array(rule.specialCount).fill('') };
}

type Role = 'flat' | 'special';

export function PredictionEditor({ store, editing, onCancel, onSaved }: PredictionEditorProps) {
  useHideBackToTop();
  const [type, setType] = useState<LotteryTypeKey>(editing?.type ?? 'aomen');
  const [boxes, setBoxes] = useState(() => (editing ? formatPredictionNumbers(editing) : emptyBoxes('aomen')));
  const [error, setError] = useState<string | null>(null);
  const rule = predictionTypeRule(type)!;

  const chooseType = (next: LotteryTypeKey) => {
    setType(next);
    setBoxes(emptyBoxes(next));
    setError(null);
  };

  const change = (role: Role, i: number) => (e: ChangeEvent<HTMLInputElement>) => {
    // While an input method composes, its text stays until it is committed.
    const composing = (e.nativeEvent as InputEvent).isComposing;
    const value = composing ? e.target.value : boxValue(e.target.value);
    setBoxes((b) => ({ ...b, [role]: b[role].map((v, k) => (k === i ? value : v)) }));
    setError(null);
  };
  const commit = (role: Role, i: number) => () =>
    setBoxes((b) => ({ ...b, [role]: b[role].map((v, k) => (k === i ? boxValue(v) : v)) }));

  const submit = (e: FormEvent) => {
    e.preventDefault();
    const all = [...boxes.flat, ...boxes.special].map(boxValue);
    if (all.some((v) => v.trim() === '')) {
      setError(kFull);
      return;
    }
    const flat = boxes.flat.map((v) => Number.parseInt(boxValue(v), 10));
    const special = boxes.special.map((v) => Number.parseInt(boxValue(v), 10));
    const message = checkPredictionNumbers(type, flat, special);
    if (message !== null) {
      setError(message);
      return;
    }
    try {
      if (editing) {
        const saved = store.updatePrediction(editing.id, editing.type, flat, special);
        if (!saved) {
          setError(kGone);
          return;
        }
        onSaved(saved);
      } else {
        onSaved(store.addPrediction(type, flat, special));
      }
    } catch (err) {
      setError(err instanceof PredictionInputError ? err.message : String(err));
    }
  };

  const group = (role: Role, title: string) => (
    <fieldset className="predform__group">
      <legend className="predform__legend">{title}</legend>
      <div className="predform__boxes">
        {boxes[role].map((v, i) => (
          <input
            key={`${type}-${role}-${i}`}
            className="predform__box"
            inputMode="numeric"
            autoComplete="off"
            enterKeyHint="done"
            placeholder="01"
            aria-label={`${title}第 ${i + 1} 位`}
            value={v}
            onChange={change(role, i)}
            onCompositionEnd={commit(role, i)}
          />
        ))}
      </div>
    </fieldset>
  );

  return (
    <form className={`predform predform--${type}`} onSubmit={submit} noValidate>
      <h2 className="predform__title">{editing ? '修改推算' : '新增推算'}</h2>
      <div className="predform__types" role="group" aria-label="选择类型">
        {predictionTypeRules().map((r) => (
          <button
            key={r.key}
            type="button"
            className={`predtype predtype--${r.key}`}
            aria-pressed={type === r.key}
            disabled={editing !== null}
            onClick={() => chooseType(r.key)}
          >
            {r.label}
          </button>
        ))}
      </div>
      <p className="predform__hint">
        {rule.flatCount} 个平码 + {rule.specialCount} 个特码
      </p>
      {group('flat', '平码')}
      {group('special', '特码')}
      {error !== null && (
        <p className="predform__error" role="alert">
          {error}
        </p>
      )}
      <div className="predform__actions">
        <button type="button" className="btn" onClick={onCancel}>
          取消
        </button>
        <button type="submit" className="btn btn--primary">
          确定
        </button>
      </div>
    </form>
  );
}
