// The type bar of the record list and the workbench: "全部" and the four types,
// each with its count.
import type { TypeFilter } from '../core/search';
import { typeFilterChoices } from '../core/vocabulary';
import './records.css';

interface TypeChipsProps {
  value: TypeFilter;
  onChange: (type: TypeFilter) => void;
  /** The count shown on a chip; the screen decides what stands there before data arrives. */
  countOf: (type: TypeFilter) => number | string;
  className?: string;
}

export function TypeChips({ value, onChange, countOf, className = 'chips' }: TypeChipsProps) {
  return (
    <div className={className} role="group" aria-label="按号码分类筛选">
      {typeFilterChoices().map((c) => (
        <button
          key={c.key}
          type="button"
          className={`chip chip--${c.key}`}
          aria-pressed={value === c.key}
          onClick={() => onChange(c.key as TypeFilter)}
        >
          {c.key !== 'all' && <span className={`dot dot--${c.key}`} />}
          {c.label}
          <b className="chip__count">{countOf(c.key as TypeFilter)}</b>
        </button>
      ))}
    </div>
  );
}
