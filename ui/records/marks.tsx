// Text with its search marks, drawn in the theme's highlight style.
import type { HighlightSegment } from '../core/search';

export function Marked({ segments, text }: { segments?: HighlightSegment[]; text: string }) {
  if (!segments) return <>{text}</>;
  return (
    <>
      {segments.map((s, k) =>
        s.marked ? (
          <mark key={k} className="hit">
            {s.text}
          </mark>
        ) : (
          <span key={k}>{s.text}</span>
        ),
      )}
    </>
  );
}
