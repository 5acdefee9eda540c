// Which parts of a shown text match the query: every occurrence of the whole
// query, or, when the text does not hold it whole, every single character
// that occurs in the query. The page turns the pieces into text nodes, so a
// text can never become markup.
//
//   highlightSegments('天下雨', '雨天') → [{ 天, mark }, { 下 }, { 雨, mark }]

export interface Segment {
  text: string;
  mark: boolean;
}

function push(out: Segment[], text: string, mark: boolean): void {
  if (!text) return;
  const last = out[out.length - 1];
  if (last && last.mark === mark) last.text += text;
  else out.push({ text, mark });
}

export function highlightSegments(text: string, rawQuery: string): Segment[] {
  const query = rawQuery.trim();
  const out: Segment[] = [];
  if (!query) {
    push(out, text, false);
    return out;
  }
  if (text.includes(query)) {
    let from = 0;
    for (let at = text.indexOf(query); at >= 0; at = text.indexOf(query, from)) {
      push(out, text.slice(from, at), false);
      push(out, query, true);
      from = at + query.length;
    }
    push(out, text.slice(from), false);
    return out;
  }
  const wanted = new Set(query);
  for (const c of text) push(out, c, wanted.has(c));
  return out;
}
