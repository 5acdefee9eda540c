// Search, highlighting and the derived lists of the record screens, from the
// core. Screens that redo them per keystroke hold a `RecordIndex` built once
// per load of the records; it answers positions into that list, so the
// records are not sent again. A changed row is put in alone: it keeps its
// position, or a new row takes the next one.
//
//   const index = createRecordIndex(records);       // newest first, from listRecords()
//   const v = index.view({ query: '05 鸟', type: 'aomen' });
//   v.rows[0].tier === 2; records[v.rows[0].i].id === v.rows[0].id
//   records[index.put(edited)] = edited;             // answers follow at once
//   index.dispose();                                  // frees the core's copy
import { coreConstant } from './constant';
import { callCore, coreModule, valueOf } from './index';
import { packRows } from './records';
import type { DrawnNumber, HitStatus, LotteryTypeKey, NumberRoleKey } from './vocabulary';

export interface Keyword {
  text: string;
  digit: boolean;
}
export interface HighlightSegment {
  text: string;
  marked: boolean;
}
export type Tier = 1 | 2 | 3 | 4;
export type TypeFilter = 'all' | LotteryTypeKey;
export type RoleFilter = 'all' | NumberRoleKey;

export const splitKeywords = (query: string): Keyword[] => callCore('splitKeywords', { query });
export const keywordTier = (record: object, keyword: string): Tier | null => callCore('keywordTier', { record, keyword });
export const searchRecords = (records: readonly object[], query: string): { id: string; tier: Tier }[] =>
  callCore('searchRecords', { records, query });
export const highlightSegments = (text: string, query: string): HighlightSegment[] =>
  callCore('highlightSegments', { text, query });
export const groupByNumber = (records: readonly object[]): { key: number; ids: string[] }[] =>
  callCore('groupByNumber', { records });
export const takeRows = (sections: { key: number; ids: string[] }[], limit: number): { key: number; ids: string[] }[] =>
  callCore('takeRows', { sections, limit });
/** Number (as text) → id of the newest live record with exactly this source. */
export const siblingLinks = (records: readonly object[], source: string | null): Record<string, string> =>
  callCore('siblingLinks', { records, source });

export interface ReadingFacts {
  type: string;
  typeKey: LotteryTypeKey | null;
  draw: string;
  form: 'role' | 'draw';
  role: NumberRoleKey | null;
  readingRole: NumberRoleKey | null;
  hitIndex: number | null;
  status: HitStatus;
  drawn: DrawnNumber[];
}

/** What a screen shows of one record, computed once per load. */
export interface RowFacts {
  i: number;
  id: string;
  /** the number through pad2 */
  number: string;
  shortDate: string;
  fullDate: string;
  entered: string;
  reading: ReadingFacts | null;
  tier?: Tier;
  /** with a query: the content and the number with their marks */
  content?: HighlightSegment[];
  numberMarks?: HighlightSegment[];
  /** list hits only: the digit keywords found in the two-digit number */
  digitKeywords?: string[];
}

export interface ViewRequest {
  type?: TypeFilter;
  role?: RoleFilter;
  query?: string;
  /** sections (list screen) or rows (workbench) when there is no query */
  mode?: 'sections' | 'rows';
  offset?: number;
  limit?: number;
}

export type TypeCounts = Record<TypeFilter, number>;

export interface ViewAnswer {
  counts: TypeCounts;
  filteredCount: number;
  filteredDistinct: number;
  /** occurred_at, else created_at, of the first type-filtered record */
  filteredLatest: string | null;
  query: boolean;
  keywords: Keyword[];
  total: number;
  shownDistinct: number;
  /** occurred_at of the first shown row (null when it has none) */
  shownLatest: string | null;
  tierCounts?: Record<'1' | '2' | '3' | '4', number>;
  rows?: RowFacts[];
  sections?: { key: number; rows: RowFacts[] }[];
}

export interface NumberIndexAnswer {
  entries: {
    type: LotteryTypeKey;
    role: NumberRoleKey;
    number: number;
    sources: { i: number; role: NumberRoleKey; position: number }[];
  }[];
  counts: TypeCounts;
}

interface NativeIndex {
  load(json: string): string;
  loadPacked(packed: string): string;
  put(json: string): string;
  remove(id: string): number;
  view(json: string): string;
  facts(i: number): string;
  siblingLinks(json: string): string;
  firstOtherWithNumber(n: number, exceptId: string): number;
  numberIndex(): string;
  delete(): void;
}

function wellFormed(_key: string, value: unknown): unknown {
  return typeof value === 'string' ? value.toWellFormed() : value;
}

export interface RecordIndex {
  /** Positions taken, removed rows included. */
  readonly size: number;
  /** Reads a new list in place of everything; positions start again from it. */
  load(records: readonly object[]): void;
  /** One changed row (a tombstone leaves the answers): its old position, or the next one for a new id. */
  put(record: object): number;
  /** The row with `id` leaves every answer; answers its position, or -1 when none has the id. */
  remove(id: string): number;
  view(request: ViewRequest): ViewAnswer;
  facts(i: number): RowFacts | null;
  /** Number (as text) → {id, i} of the newest live record with exactly this source. */
  siblingLinks(source: string | null | undefined): Record<string, { id: string; i: number }>;
  /** Position of the first record other than `exceptId` with that number, or -1. */
  firstOtherWithNumber(number: number, exceptId: string): number;
  numberIndex(): NumberIndexAnswer;
  dispose(): void;
}

const kKeptAnswers = 32;

/** Reads `records` (the screen's list, newest first) into the core once. */
export function createRecordIndex(records: readonly object[]): RecordIndex {
  const Ctor = (coreModule() as { RecordIndex: new () => NativeIndex }).RecordIndex;
  const native = new Ctor();
  let size = 0;
  let disposed = false;
  // Answers hold until the rows change; typing back over a query (backspace)
  // gets its answer without the core.
  const answers = new Map<string, ViewAnswer>();
  // What the index reads of each row, packed: thousands of rows as one JSON
  // text cost far more to write, convert and read again than the search itself.
  const load = (list: readonly object[]) => {
    answers.clear();
    const packed = packRows(list, (r) => [
      r.id,
      r.content,
      r.source,
      r.shu === undefined ? undefined : JSON.stringify(r.shu),
      r.occurred_at,
      r.occurred_precision,
      r.created_at,
      r.deleted_at,
    ]);
    size = valueOf<number>(native.loadPacked(packed));
  };
  try {
    load(records);
  } catch (e) {
    native.delete();
    throw e;
  }
  const view = (request: ViewRequest): ViewAnswer => {
    const key = JSON.stringify(request, wellFormed);
    const known = answers.get(key);
    if (known) {
      answers.delete(key);
      answers.set(key, known);
      return known;
    }
    const answer = valueOf<ViewAnswer>(native.view(key));
    answers.set(key, answer);
    if (answers.size > kKeptAnswers) answers.delete(answers.keys().next().value!);
    return answer;
  };
  return {
    get size() {
      return size;
    },
    load,
    put: (record) => {
      answers.clear();
      const at = valueOf<number>(native.put(JSON.stringify(record, wellFormed)));
      size = Math.max(size, at + 1);
      return at;
    },
    remove: (id) => {
      answers.clear();
      return native.remove(id.toWellFormed());
    },
    view,
    facts: (i) => valueOf(native.facts(i)),
    siblingLinks: (source) => valueOf(native.siblingLinks(JSON.stringify(source ?? null, wellFormed))),
    firstOtherWithNumber: (number, exceptId) => native.firstOtherWithNumber(number, exceptId.toWellFormed()),
    numberIndex: () => valueOf(native.numberIndex()),
    dispose: () => {
      if (!disposed) native.delete();
      answers.clear();
      disposed = true;
    },
  };
}

const searchTexts = coreConstant<{ tierHeadings: string[] }>('searchTexts');
/** The heading of each tier's group of hits, tier 1 first. */
export const tierHeadings = (): string[] => searchTexts().tierHeadings;
