// The nine-palace plate: the Luoshu square with each palace's trigram, tinted
// by element, the turning ring round it and the taiji at the centre.
import { trigramLines } from '../../core/vocabulary';
import type { ReferencePalace } from '../../core/knowledge';
import { elementColor, luoshuSquare } from './figures';

const numerals = ['', '一', '二', '三', '四', '五', '六', '七', '八', '九'];
const redPalaces = new Set([4, 9, 3, 8]);
const fontSize = (px: number) => ({ fontSize: `calc(${px}px * var(--np-plate-scale, 1))` });

function tint(element: string, selected: boolean): string {
  const color = elementColor(element) ?? 'transparent';
  return `color-mix(in srgb, ${color} ${selected ? 13 : 7}%, var(--np-paper, var(--surface)))`;
}

function Bars({ lines, cx, cy, color }: { lines: readonly number[]; cx: number; cy: number; color: string }) {
  // Top bar first: the third line of the trigram.
  const rows = [lines[2], lines[1], lines[0]];
  return (
    <g fill={color} data-bars="">
      {rows.map((bit, i) => {
        const y = cy + (i - 1) * 16 - 5;
        return bit ? (
          <rect key={i} x={cx - 29} y={y} width={58} height={10} rx={3} data-line="solid" />
        ) : (
          <g key={i} data-line="broken">
            <rect x={cx - 29} y={y} width={24} height={10} rx={3} />
            <rect x={cx + 5} y={y} width={24} height={10} rx={3} />
          </g>
        );
      })}
    </g>
  );
}

export interface NinePalacePlateProps {
  palaces: readonly ReferencePalace[];
  /** The palace outlined and tinted more strongly, if any. */
  selected: number | null;
  onPick: (id: number) => void;
}

export function NinePalacePlate({ palaces, selected, onPick }: NinePalacePlateProps) {
  const byId = new Map(palaces.map((p) => [p.id, p]));
  return (
    <figure className="np">
      <svg className="np__art" viewBox="0 0 600 610" role="img" aria-label="九宫与太极关系图">
        <defs>
          <marker id="np-arrow" viewBox="0 0 10 10" refX="8" refY="5" markerWidth="7" markerHeight="7" orient="auto">
            <path d="M1 1L9 5L1 9" fill="none" stroke="var(--np-line, var(--line-2))" strokeWidth="1.4" />
          </marker>
        </defs>
        <g fill="none" stroke="var(--np-line, var(--line-2))" strokeWidth="1.2">
          <path d="M300 74 A226 226 0 0 0 300 526" markerEnd="url(#np-arrow)" />
          <path d="M300 526 A226 226 0 0 0 300 74" markerEnd="url(#np-arrow)" />
        </g>
        <g className="np__ring-text" textAnchor="middle" fill="var(--text-3)" style={fontSize(16)}>
          <text x={300} y={40}>
            八方环绕
          </text>
          <text x={300} y={586}>
            八方环绕
          </text>
        </g>
        {luoshuSquare.flatMap((row, r) =>
          row.map((id, c) => {
            const p = byId.get(id);
            const x = 90 + c * 140;
            const y = 90 + r * 140;
            const cx = x + 70;
            const cy = y + 70;
            const isSelected = selected === id;
            const cell = (
              <rect
                x={x}
                y={y}
                width={140}
                height={140}
                fill={tint(p?.element ?? '', isSelected && id !== 5)}
                stroke="var(--np-line, var(--line-2))"
                strokeWidth={1.1}
              />
            );
            if (id === 5)
              return (
                <g key={id} data-palace={id}>
                  {cell}
                </g>
              );
            const color = redPalaces.has(id) ? 'var(--np-red)' : 'var(--np-teal)';
            return (
              <g
                key={id}
                data-palace={id}
                className="np__cell"
                role="button"
                tabIndex={0}
                aria-label={`${p?.name ?? ''}宫`}
                aria-pressed={isSelected}
                onClick={() => onPick(id)}
                onKeyDown={(e) => {
                  if (e.key === 'Enter' || e.key === ' ') {
                    e.preventDefault();
                    onPick(id);
                  }
                }}
              >
                {cell}
                <Bars lines={trigramLines(p?.guaSymbol ?? '')} cx={cx} cy={cy - 22} color={color} />
                <rect x={cx - 56} y={cy + 12} width={112} height={30} rx={6} fill={tint(p?.element ?? '', true)} />
                <text x={cx} y={cy + 33} textAnchor="middle" fill="var(--text)" style={fontSize(17)}>
                  {`${p?.name ?? ''}卦·${numerals[id]}`}
                </text>
                {isSelected && (
                  <rect
                    className="np__outline"
                    x={x + 1}
                    y={y + 1}
                    width={138}
                    height={138}
                    fill="none"
                    stroke="var(--np-red)"
                    strokeWidth={1.6}
                  />
                )}
              </g>
            );
          }),
        )}
        <g className="np__taiji">
          <circle cx={300} cy={276} r={44} fill="var(--surface-2)" stroke="var(--gold)" strokeWidth={2} />
          <path d="M300 232 A44 44 0 0 1 300 320 A22 22 0 0 1 300 276 A22 22 0 0 0 300 232 Z" fill="var(--text)" />
          <circle cx={300} cy={254} r={6} fill="var(--text)" />
          <circle cx={300} cy={298} r={6} fill="var(--surface-2)" />
        </g>
        <g textAnchor="middle" fill="var(--text)">
          <text x={300} y={346} style={fontSize(16)}>
            中宫·太极
          </text>
          <text x={300} y={366} fill="var(--text-3)" style={fontSize(14)}>
            本体·核心
          </text>
        </g>
      </svg>
      <figcaption className="np__caption">太极居中，八方流转；中宫为体，九格为用</figcaption>
    </figure>
  );
}
