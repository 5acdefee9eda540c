// Line icons on a 24 × 24 grid in the current text colour. Decorative: the
// button or link that holds one carries the accessible name.
import type { ReactNode } from 'react';

export type IconName =
  | 'search'
  | 'list'
  | 'grid'
  | 'book'
  | 'ticket'
  | 'gear'
  | 'back'
  | 'arrowUp'
  | 'chevronRight'
  | 'close'
  | 'plus'
  | 'more'
  | 'edit'
  | 'delete';

// Eight teeth around a ring, as one closed outline.
function gearOutline(): string {
  const teeth = 8;
  const outer = 9.6;
  const inner = 7.4;
  const points: string[] = [];
  for (let i = 0; i < teeth; i++) {
    const mid = (i / teeth) * Math.PI * 2;
    const half = Math.PI / teeth;
    const corners: [number, number][] = [
      [inner, mid - half * 0.72],
      [outer, mid - half * 0.38],
      [outer, mid + half * 0.38],
      [inner, mid + half * 0.72],
    ];
    for (const [r, a] of corners) points.push(`${(12 + r * Math.cos(a)).toFixed(2)} ${(12 + r * Math.sin(a)).toFixed(2)}`);
  }
  return `M${points.join('L')}Z`;
}

const shapes: Record<IconName, ReactNode> = {
  search: (
    <>
      <circle cx="10.5" cy="10.5" r="6.5" />
      <path d="M15.3 15.3 20.5 20.5" />
    </>
  ),
  list: <path d="M4 6h16M4 12h16M4 18h16" />,
  grid: (
    <>
      <rect x="4" y="4" width="6.5" height="6.5" rx="1.2" />
      <rect x="13.5" y="4" width="6.5" height="6.5" rx="1.2" />
      <rect x="4" y="13.5" width="6.5" height="6.5" rx="1.2" />
      <rect x="13.5" y="13.5" width="6.5" height="6.5" rx="1.2" />
    </>
  ),
  book: <path d="M12 6.5C10.2 5.1 7.4 4.5 4 4.5v13c3.4 0 6.2.6 8 2 1.8-1.4 4.6-2 8-2v-13c-3.4 0-6.2.6-8 2ZM12 6.5v13" />,
  ticket: (
    <>
      <path d="M4 7a1 1 0 0 1 1-1h14a1 1 0 0 1 1 1v3a2 2 0 0 0 0 4v3a1 1 0 0 1-1 1H5a1 1 0 0 1-1-1v-3a2 2 0 0 0 0-4Z" />
      <path d="M12 9.5v5M9.5 12h5" />
    </>
  ),
  gear: (
    <>
      <path d={gearOutline()} />
      <circle cx="12" cy="12" r="3" />
    </>
  ),
  back: <path d="M15 5 8 12l7 7" />,
  arrowUp: <path d="M12 19V5M6 11l6-6 6 6" />,
  chevronRight: <path d="m9 5 7 7-7 7" />,
  close: <path d="M6 6l12 12M18 6 6 18" />,
  plus: <path d="M12 5v14M5 12h14" />,
  more: (
    <g fill="currentColor" stroke="none">
      <circle cx="5.5" cy="12" r="1.7" />
      <circle cx="12" cy="12" r="1.7" />
      <circle cx="18.5" cy="12" r="1.7" />
    </g>
  ),
  edit: <path d="M4 20h4L18.5 9.5a2 2 0 0 0 0-2.8l-1.2-1.2a2 2 0 0 0-2.8 0L4 16v4ZM13.5 6.5l4 4" />,
  delete: <path d="M4 7h16M9 7V4.5h6V7M6.5 7l1 12.5h9l1-12.5M10 11v5.5M14 11v5.5" />,
};

export const iconNames = Object.keys(shapes) as IconName[];

export interface IconProps {
  name: IconName;
  /** Pixels; 20, or 16 for the search icon. */
  size?: number;
  className?: string;
}

export function Icon({ name, size, className }: IconProps) {
  const px = size ?? (name === 'search' ? 16 : 20);
  return (
    <svg
      className={className ? `icon ${className}` : 'icon'}
      data-icon={name}
      width={px}
      height={px}
      viewBox="0 0 24 24"
      fill="none"
      stroke="currentColor"
      strokeWidth={1.6}
      strokeLinecap="round"
      strokeLinejoin="round"
      aria-hidden="true"
      focusable="false"
    >
      {shapes[name]}
    </svg>
  );
}

/** Every icon by name, for callers that hold the name as data. */
export const IconSet = Object.fromEntries(
  iconNames.map((name) => [name, (p: Omit<IconProps, 'name'>) => <Icon name={name} {...p} />]),
) as Record<IconName, (props: Omit<IconProps, 'name'>) => ReactNode>;
