// The drawing widgets several screens share: the line glyph of trigrams and
// hexagrams, the ring emblem, the nine-palace mark, the bird doodle.
import type { ReactNode } from 'react';
import { trigramCells, trigramRing } from '../../core/vocabulary';

type Bit = 0 | 1 | boolean | number;

export interface LineGlyphProps {
  /** Line bits, bottom line first: 1 solid, 0 broken. */
  bits: readonly Bit[];
  width?: number;
  thickness?: number;
  gap?: number;
  /** Fill of the bars: a colour or a theme variable; the secondary text colour unless told. */
  color?: string;
  className?: string;
}

export function LineGlyph({ bits, width = 18, thickness = 3, gap = 3, color = 'var(--text-2)', className }: LineGlyphProps) {
  const n = bits.length;
  const height = n > 0 ? n * thickness + (n - 1) * gap : 0;
  const half = (width - 3) / 2;
  return (
    <svg
      className={className ? `lineglyph ${className}` : 'lineglyph'}
      width={width}
      height={height}
      viewBox={`0 0 ${width} ${height}`}
      fill={color}
      aria-hidden="true"
      focusable="false"
    >
      {bits.map((bit, i) => {
        // The first bit is the lowest line.
        const y = height - (i + 1) * thickness - i * gap;
        return Number(bit) ? (
          <rect key={i} data-line="solid" x={0} y={y} width={width} height={thickness} />
        ) : (
          <g key={i} data-line="broken">
            <rect x={0} y={y} width={half} height={thickness} />
            <rect x={width - half} y={y} width={half} height={thickness} />
          </g>
        );
      })}
    </svg>
  );
}

// One trigram as three bars, top line = third bit; centred on (cx, cy).
function ringTrigram(lines: readonly number[], cx: number, cy: number, key: string) {
  const rows = [lines[2], lines[1], lines[0]];
  return (
    <g key={key} data-trigram={key}>
      {rows.map((bit, i) => {
        const y = cy + (i - 1) * 5 - 1.1;
        return bit ? (
          <rect key={i} x={cx - 10} y={y} width={20} height={2.2} />
        ) : (
          <g key={i}>
            <rect x={cx - 10} y={y} width={8} height={2.2} />
            <rect x={cx + 2} y={y} width={8} height={2.2} />
          </g>
        );
      })}
    </g>
  );
}

export interface RingEmblemProps {
  size?: number;
  /** Shown in a centred slot over the drawing. */
  children?: ReactNode;
  className?: string;
}

export function RingEmblem({ size = 96, children, className }: RingEmblemProps) {
  const ticks = [0, 90, 180, 270];
  return (
    <div className={className ? `ring ${className}` : 'ring'} style={{ width: size, height: size }}>
      <svg className="ring__art" width={size} height={size} viewBox="0 0 200 200" aria-hidden="true" focusable="false">
        <circle cx="100" cy="100" r="93" fill="none" stroke="var(--line-2)" strokeWidth="0.8" />
        <circle cx="100" cy="100" r="58" fill="none" stroke="var(--line)" strokeWidth="0.8" />
        <g fill="var(--gold)" opacity="0.8">
          {trigramRing().map((t) => {
            const a = (t.angle * Math.PI) / 180;
            return ringTrigram(t.lines, 100 + 76 * Math.cos(a), 100 + 76 * Math.sin(a), t.name);
          })}
        </g>
        <g stroke="var(--gold)" strokeWidth="1" opacity="0.6">
          {ticks.map((deg) => {
            const a = (deg * Math.PI) / 180;
            return (
              <line
                key={deg}
                x1={100 + 88 * Math.cos(a)}
                y1={100 + 88 * Math.sin(a)}
                x2={100 + 93 * Math.cos(a)}
                y2={100 + 93 * Math.sin(a)}
              />
            );
          })}
        </g>
      </svg>
      {children !== undefined && <div className="ring__center">{children}</div>}
    </div>
  );
}

export function PalaceMark({ size = 64, className }: { size?: number; className?: string }) {
  return (
    <svg
      className={className ? `palacemark ${className}` : 'palacemark'}
      width={size}
      height={size}
      viewBox="0 0 66 66"
      fill="none"
      stroke="currentColor"
      strokeWidth="1.15"
      strokeLinecap="square"
      aria-hidden="true"
      focusable="false"
    >
      <rect x="1" y="1" width="64" height="64" rx="7" opacity="0.45" />
      <path d="M23 1V65M43 1V65M1 23H65M1 43H65" opacity="0.22" />
      {trigramCells().map((c) => {
        // Cells of 22 units; the top line is the trigram's third.
        const x = 11 + 22 * c.column;
        const cy = 11 + 22 * c.row;
        return (
          <g key={c.name} data-trigram={c.name}>
            {[c.lines[2], c.lines[1], c.lines[0]].map((bit, i) => {
              const y = cy + (i - 1) * 6;
              return bit ? (
                <path key={i} d={`M${x - 6} ${y}H${x + 6}`} />
              ) : (
                <path key={i} d={`M${x - 6} ${y}H${x - 1.5}M${x + 1.5} ${y}H${x + 6}`} />
              );
            })}
          </g>
        );
      })}
      <circle cx="33" cy="33" r="5.5" />
      <circle cx="33" cy="33" r="1.6" fill="currentColor" stroke="none" opacity="0.85" />
    </svg>
  );
}

export function BirdDoodle({ className = 'doodle' }: { className?: string }) {
  return (
    <svg
      className={className}
      viewBox="0 0 200 100"
      fill="none"
      stroke="currentColor"
      strokeWidth="1.6"
      strokeLinecap="round"
      strokeLinejoin="round"
      aria-hidden="true"
      focusable="false"
    >
      {/* ground rising gently to the right, with a few grass strokes */}
      <path d="M14 88C52 86 92 84 130 80S176 72 188 69" />
      <path d="M40 87l-2-7M44 87l1-6M150 76l-1-6M154 75l2-5M158 74l0-6" />
      {/* body, tail and head */}
      <path d="M74 60c4-14 22-22 38-18 8 2 13 7 15 12" />
      <path d="M74 60c10 8 30 10 44 4 6-3 9-7 9-10" />
      <path d="M74 60l-20 4 16-10" />
      <path d="M118 44c0-8 6-13 13-12 6 1 9 6 8 11" />
      <path d="M139 42l9 2-9 3" />
      <circle cx="132" cy="39" r="1.2" fill="currentColor" stroke="none" />
      {/* wing */}
      <path d="M88 52c8-2 17 0 23 6" />
      {/* legs */}
      <path d="M98 66l-3 15M95 81l-4 1M95 81l3 1M108 66l2 13M110 79l-4 1M110 79l4 1" />
    </svg>
  );
}
