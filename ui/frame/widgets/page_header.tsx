import type { ReactNode } from 'react';
import { PalaceMark } from './glyphs';

export interface PageHeaderProps {
  kicker?: ReactNode;
  title: ReactNode;
  /** Shown only when given and not empty or zero. */
  count?: ReactNode;
  /** Small text after the count ("条"), shown with it. */
  unit?: ReactNode;
  action?: ReactNode;
  description?: ReactNode;
  /** Extra class on the header block (e.g. `obs-head`). */
  className?: string;
}

export function PageHeader({ kicker, title, count, unit, action, description, className }: PageHeaderProps) {
  const showCount = count !== undefined && count !== null && count !== '' && count !== 0 && count !== false;
  return (
    <header className={className ? `pagehead ${className}` : 'pagehead'}>
      <div className="pagehead__kicker">{kicker}</div>
      <div className="pagehead__row">
        <PalaceMark size={48} className="pagehead__mark" />
        <h1 className="pagehead__title">{title}</h1>
        {showCount && (
          <span className="pagehead__count">
            {count}
            {unit !== undefined && <small>{unit}</small>}
          </span>
        )}
        {action !== undefined && action !== null && <div className="pagehead__action">{action}</div>}
      </div>
      {description !== undefined && description !== null && description !== '' && <p className="pagehead__desc">{description}</p>}
    </header>
  );
}
