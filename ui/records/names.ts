// Chip texts of a record: tag names from the store, symbol and gua names from
// the knowledge base; an id nobody knows is shown as it stands.
import { guaName, symbolName } from '../core/knowledge';

function safeName(lookup: (id: string) => string | undefined, id: string): string {
  try {
    return lookup(id) ?? id;
  } catch {
    return id;
  }
}

export interface ChipText {
  key: string;
  text: string;
  kind: 'tag' | 'symbol' | 'gua';
}

export function recordChips(
  record: { tag_ids?: string[]; symbol_ids?: string[]; gua_ids?: string[] },
  tagNames: ReadonlyMap<string, string>,
): ChipText[] {
  return [
    ...(record.tag_ids ?? []).map((id, k) => ({ key: `t${k}`, text: tagNames.get(id) ?? id, kind: 'tag' as const })),
    ...(record.symbol_ids ?? []).map((id, k) => ({
      key: `s${k}`,
      text: `象·${safeName(symbolName, id)}`,
      kind: 'symbol' as const,
    })),
    ...(record.gua_ids ?? []).map((id, k) => ({ key: `g${k}`, text: `卦·${safeName(guaName, id)}`, kind: 'gua' as const })),
  ];
}
