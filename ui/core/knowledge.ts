// The knowledge base from the core: the built-in document (parsed once), its
// load checks, the id/name lookups, canonical JSON and the integrity state from
// a digest, and what the reference screen shows and searches.
//
//   guaIdOf('水雷屯');           // 'hx.0003'
//   canonicalJson({ b: 1, a: [true, null] });  // { ok: true, text: '{"a":[true,null],"b":1}' }
import { callCore } from './index';

export type KbIntegrity = 'ok' | 'mismatch' | 'unverifiable';

export interface KbPalace {
  id: number;
  name: string;
  gua_id: string | null;
  direction: string;
  element: string;
  season: string;
  yuan: null;
  affair: string;
  keywords: string[];
}

export interface KbGua {
  id: string;
  kind: 'bagua' | 'hexagram';
  seq: number;
  name: string;
  short_name: string;
  symbol: string;
  upper_gua_id: string | null;
  lower_gua_id: string | null;
  palace_id: number | null;
  direction: string | null;
  element: string | null;
  nature_image: string | null;
  keywords: string[];
  brief: string | null;
  [field: string]: unknown;
}

export interface KnowledgeBase {
  kb_format: string;
  kb_version: number;
  kb_name: string;
  released_at: string;
  source: string;
  license: string;
  counts: Record<string, number>;
  checksum: string;
  content: {
    palace: KbPalace[];
    gua: KbGua[];
    symbol: { id: string; name: string; category: string; [field: string]: unknown }[];
    symbol_gua: { symbol_id: string; gua_id: string; weight: number; note: string }[];
    alias: { id: string; term: string; target_type: string; target_id: string; [field: string]: unknown }[];
  };
}

let document: KnowledgeBase | null = null;
/** The built-in document; every call answers the same object, which nobody may change. */
export const knowledgeBase = (): KnowledgeBase => (document ??= callCore<KnowledgeBase>('knowledgeDocument'));

/** "" when `doc` (the built-in one by default) passes the load checks, else the first failure's message. */
export const knowledgeLoadProblem = (doc?: unknown): string =>
  callCore<string>('checkKnowledgeBase', doc === undefined ? {} : { document: doc });

interface Lookups {
  symbolNames: Record<string, string>;
  guaNames: Record<string, string>;
  symbolIds: Record<string, string>;
  guaIds: Record<string, string>;
  knownSymbols: string[];
  knownGuas: string[];
}
let lookups: {
  symbolNames: Map<string, string>;
  guaNames: Map<string, string>;
  symbolIds: Map<string, string>;
  guaIds: Map<string, string>;
  knownSymbols: Set<string>;
  knownGuas: Set<string>;
} | null = null;
function tables() {
  if (!lookups) {
    const l = callCore<Lookups>('knowledgeLookups');
    lookups = {
      symbolNames: new Map(Object.entries(l.symbolNames)),
      guaNames: new Map(Object.entries(l.guaNames)),
      symbolIds: new Map(Object.entries(l.symbolIds)),
      guaIds: new Map(Object.entries(l.guaIds)),
      knownSymbols: new Set(l.knownSymbols),
      knownGuas: new Set(l.knownGuas),
    };
  }
  return lookups;
}

/** The symbol's name, or undefined for an id the document does not hold. */
export const symbolName = (id: string): string | undefined => tables().symbolNames.get(id);
/** The gua's name (trigram or hexagram), or undefined. */
export const guaName = (id: string): string | undefined => tables().guaNames.get(id);
export const symbolIdOf = (name: string): string | undefined => tables().symbolIds.get(name);
/** A gua by its name; trigrams also by short name, hexagrams only by full name. */
export const guaIdOf = (name: string): string | undefined => tables().guaIds.get(name);
export const knownSymbols = (): ReadonlySet<string> => tables().knownSymbols;
export const knownGuas = (): ReadonlySet<string> => tables().knownGuas;

// Values JSON text cannot carry travel as marker objects the core reads back.
const marker = '\u0000canonicalJson';
function carrier(this: unknown, _key: string, value: unknown): unknown {
  if (typeof value === 'number' && !Number.isFinite(value)) return { [marker]: 'nonfinite' };
  if (typeof value === 'string' && !value.isWellFormed()) {
    const units = Array.from({ length: value.length }, (_, i) => value.charCodeAt(i));
    return { [marker]: 'string', units };
  }
  if (typeof value === 'function' || typeof value === 'symbol' || typeof value === 'bigint') return { [marker]: typeof value };
  // A key with a lone surrogate cannot be a JSON key: the object travels as its member list.
  if (value !== null && typeof value === 'object' && !Array.isArray(value)) {
    const keys = Object.keys(value);
    if (keys.some((k) => !k.isWellFormed())) {
      const record = value as Record<string, unknown>;
      const members = keys.filter((k) => record[k] !== undefined).map((k) => [carrier.call(value, '', k), record[k]]);
      return { [marker]: 'object', members };
    }
  }
  return value;
}

export type CanonicalAnswer = { ok: true; text: string } | { ok: false; error: string };

/** The canonical JSON text of `value`, or the refusal. Never throws. */
export function canonicalJson(value: unknown): CanonicalAnswer {
  if (value === undefined) return callCore<CanonicalAnswer>('canonicalJson', { value: { [marker]: 'undefined' } });
  let carried: unknown;
  try {
    carried = JSON.parse(JSON.stringify(value, carrier));
  } catch (e) {
    // Too deep for the engine's own writer (or a cycle): answered, not thrown.
    return { ok: false, error: e instanceof Error ? e.message : String(e) };
  }
  try {
    return callCore<CanonicalAnswer>('canonicalJson', { value: carried });
  } catch (e) {
    return { ok: false, error: e instanceof Error ? e.message : String(e) };
  }
}

/** The canonical JSON of a JSON text, parsed by the core (any depth). */
export const canonicalJsonOfText = (text: string): CanonicalAnswer => callCore('canonicalJson', { text });

/** The integrity state from the platform's SHA-256 of the canonical content. */
export const integrityFromDigest = (checksum: string, digest: Uint8Array): { state: KbIntegrity; computed: string } =>
  callCore('knowledgeIntegrity', { checksum, digest: Array.from(digest) });

export interface ReferencePalace {
  id: number;
  name: string;
  guaId: string | null;
  guaName: string | null;
  guaSymbol: string | null;
  direction: string;
  element: string;
  brief: string;
  keywords: string;
}

export interface ReferenceGua {
  id: string;
  kind: 'bagua' | 'hexagram';
  name: string;
  symbol: string;
  upperSymbol: string | null;
  lowerSymbol: string | null;
  brief: string;
  keywords: string;
  explanation: string;
  nature?: string;
  upperLower?: string;
}

let entries: { palaces: ReferencePalace[]; gua: ReferenceGua[] } | null = null;
/** The rows of the reference screen, in document order. */
export const referenceEntries = () =>
  (entries ??= callCore<{ palaces: ReferencePalace[]; gua: ReferenceGua[] }>('referenceEntries'));

export type SearchHitKind = 'palace' | 'bagua' | 'hexagram' | 'figure';
export interface SearchHit {
  kind: SearchHitKind;
  id: string;
  name: string;
  meta: string;
  score: number;
}
export interface FigureText {
  id: string;
  title: string;
  subtitle: string;
  caption: string;
}

const collator = new Intl.Collator('zh-Hans-CN');
/**
 * Hits for `query` by falling score, then kind; hits tied on both are put in
 * the locale's collation order of their names, which only the platform knows.
 */
export function referenceSearch(query: string, figures: readonly FigureText[]): SearchHit[] {
  const hits = callCore<SearchHit[]>('referenceSearch', { query, figures });
  const out: SearchHit[] = [];
  for (let start = 0; start < hits.length;) {
    let end = start + 1;
    while (end < hits.length && hits[end].score === hits[start].score && hits[end].kind === hits[start].kind) end++;
    out.push(...hits.slice(start, end).sort((a, b) => collator.compare(a.name, b.name)));
    start = end;
  }
  return out;
}
