// The type and role vocabulary from the core: the static tables, reading a
// record's source, the number index and the display and form date formats.
// Local times follow the JS Date's time zone, as the core reads it.
//
//   parseSource('澳术平码 05', 5);  // { type: '澳术', draw: '澳术平码 05', …, hitIndex: 0, role: 'flat' }
//   pad2(5);                         // '05'
//   parseFormDate('2026-12-06');     // '2026-12-06T12:00:00.000Z'
import { coreConstant } from './constant';
import { callCore } from './index';

export type LotteryTypeKey = 'aomen' | 'hk' | 'fc' | 'dlt';
export type NumberRoleKey = 'flat' | 'special';
export type TypeLabel = '澳术' | '香术' | '福术' | '体术';
export type Precision = 'day' | 'minute';

export interface NumberLimits {
  flat: number;
  special: number;
}

export interface LotteryType {
  key: LotteryTypeKey;
  label: TypeLabel;
  /** Colour that marks the type on chips, tabs and grids. */
  accent: string;
  limits: NumberLimits;
  /** Numbers at the end of a written draw that count as special. */
  backCount: number;
}

export interface NumberRole {
  key: NumberRoleKey;
  label: string;
  hint: string;
}

export interface TypeFilterChoice {
  key: 'all' | LotteryTypeKey;
  label: string;
}

export interface RoleFilterChoice {
  key: 'all' | NumberRoleKey;
  label: string;
  hint: string;
}

export type TrigramLines = [number, number, number];

/** A ring place as an outer cell of a 3 × 3 square; rows and columns 0–2 from the top left. */
export interface TrigramCell {
  name: string;
  lines: TrigramLines;
  row: number;
  column: number;
}

export interface TrigramRingPlace {
  name: string;
  lines: TrigramLines;
  /** Degrees, 0 pointing right, growing clockwise on screen (-90 is the top). */
  angle: number;
}

/** What a source text says against a record's number; never stored. */
export interface SourceReading {
  type: TypeLabel;
  draw: string;
  numbers: number[];
  front: number[];
  back: number[];
  hitIndex: number | null;
  role: NumberRoleKey | null;
}

export type HitStatus =
  | { kind: 'miss'; role: null; position: null }
  | { kind: 'role'; role: NumberRoleKey; position: null }
  | { kind: 'position'; role: null; position: number };

/** The screens that word a hit status, each in its own words. */
export type HitPlace = 'list' | 'workbench' | 'detail' | 'cli';

/** One place's words; in the position texts "{k}" stands for the 1-based position. */
export interface HitWording {
  miss: string;
  /** The tooltip; "" where the place shows none. */
  missTitle: string;
  role: Record<NumberRoleKey, string>;
  roleTitle: string;
  position: string;
  positionTitle: string;
}

export interface HitText {
  text: string;
  title: string;
}

/** A reading's number as every screen lists it. */
export interface DrawnNumber {
  n: number;
  /** through pad2 */
  text: string;
  /** equals the record's own number */
  hit: boolean;
  /** the first back number after front ones: "---" stands before it */
  backStart: boolean;
}

export interface NumberIndexSource<R> {
  row: R;
  role: NumberRoleKey;
  /** 1-based place of the number within the role's list of the reading. */
  position: number;
}

export interface NumberIndexEntry<R = object> {
  type: LotteryTypeKey;
  role: NumberRoleKey;
  number: number;
  sources: NumberIndexSource<R>[];
}

export interface FormDateParts {
  date: string;
  time: string;
}

export const lotteryTypes = coreConstant<LotteryType[]>('lotteryTypes');
export const numberRoles = coreConstant<NumberRole[]>('numberRoles');
export const typeFilterChoices = coreConstant<TypeFilterChoice[]>('typeFilterChoices');
export const roleFilterChoices = coreConstant<RoleFilterChoice[]>('roleFilterChoices');
export const trigramSymbols = coreConstant<{ symbol: string; lines: TrigramLines }[]>('trigramSymbols');
export const trigramRing = coreConstant<TrigramRingPlace[]>('trigramRing');
export const trigramCells = coreConstant<TrigramCell[]>('trigramCells');

/** The table row of a type key; undefined for anything else. */
export const lotteryTypeOf = (key: string): LotteryType | undefined => lotteryTypes().find((t) => t.key === key);
/** The table row of a role key; undefined for anything else. */
export const numberRoleOf = (key: string): NumberRole | undefined => numberRoles().find((r) => r.key === key);

/** Lines bottom first, 1 solid and 0 broken; an unknown symbol gives 0,0,0. */
export const trigramLines = (symbol: string): TrigramLines => callCore('trigramLines', { symbol });

/** A type key for a key, label or place name ("澳门"); null for any other text. */
export const typeKeyOf = (text: unknown): LotteryTypeKey | null => callCore('typeKeyOf', { text: text ?? null });

const sourceReadUnits = coreConstant<number>('sourceReadUnits');

/**
 * Reads the first 120 UTF-16 units of `source` against the record's `shu`.
 * Only those units cross into the core: a long source would otherwise cost a
 * JSON crossing of its whole length for units that are never read.
 */
export const parseSource = (source: string | null | undefined, shu: unknown): SourceReading | null =>
  callCore('parseSource', {
    source: typeof source === 'string' ? source.slice(0, sourceReadUnits()) : null,
    shu: typeof shu === 'number' ? shu : null,
  });

export const readingRole = (reading: SourceReading | null | undefined): NumberRoleKey | null =>
  callCore('readingRole', { reading: reading ?? null });

export const hitStatus = (reading: SourceReading | null | undefined): HitStatus =>
  callCore('hitStatus', { reading: reading ?? null });

const hitWordings = coreConstant<{ places: Record<HitPlace, HitWording>; backSeparator: string }>('hitWordings');

/** What stands between the last front and the first back number. */
export const backSeparator = (): string => hitWordings().backSeparator;

/**
 * A hit status in the words of `place`, from the core's table kept since the
 * first call, so drawing a row costs no crossing.
 */
export function hitStatusText(place: HitPlace, status: HitStatus): HitText {
  const w = hitWordings().places[place];
  if (status.kind === 'role' && (status.role === 'flat' || status.role === 'special'))
    return { text: w.role[status.role], title: w.roleTitle };
  const k = status.position;
  if (status.kind === 'position' && typeof k === 'number' && Number.isInteger(k) && k >= 1)
    return { text: w.position.replace('{k}', String(k)), title: w.positionTitle.replace('{k}', String(k)) };
  return { text: w.miss, title: w.missTitle };
}

/** The reading's numbers in order with the record's own marked and where "---" stands. */
export const drawnNumbers = (reading: SourceReading, shu: unknown): DrawnNumber[] =>
  callCore('drawnNumbers', { reading, shu: typeof shu === 'number' ? shu : null });

/** "澳术平码 05": the role-form text new records are written with. */
export const composeSource = (type: LotteryTypeKey, role: NumberRoleKey, number: number): string =>
  callCore('composeSource', { type, role, number });

/** 1 … the type's limit for the role; empty for unknown keys. */
export const numberRange = (type: string, role: string): number[] => callCore('numberRange', { type, role });

/**
 * The number index of `records` (pass them newest first). Sources carry copies
 * of the rows as given, so the rows must be plain JSON data.
 */
export const buildNumberIndex = <R extends object>(records: readonly R[]): NumberIndexEntry<R>[] =>
  callCore('buildNumberIndex', { records });

export function findIndexEntry<R extends object>(
  index: readonly NumberIndexEntry<R>[],
  type: LotteryTypeKey,
  role: NumberRoleKey,
  number: number,
): NumberIndexEntry<R> | null {
  // Only the keys cross the boundary; the core answers the key it matched, and
  // `at` leads back to the caller's own entry.
  const keys = index.map((e, at) => ({ type: e.type, role: e.role, number: e.number, at }));
  const found = callCore<{ at: number } | null>('findIndexEntry', { index: keys, type, role, number });
  return found ? index[found.at] : null;
}

export const pad2 = (value: number): string => callCore('pad2', { value });

/** "12月6日" or "12月6日 09:02"; "" without a time. */
export const formatShortDate = (record: object): string => callCore('formatShortDate', { record });
/** "2026-12-06 · 记到日", "2026-12-06 09:02" or "未记录时间". */
export const formatFullDate = (record: object): string => callCore('formatFullDate', { record });
/** The local date as "12月6日". */
export const formatMonthDay = (timestamp: string): string => callCore('formatMonthDay', { timestamp });
/** "录入于 2026-12-06 09:02". */
export const formatEntered = (timestamp: string): string => callCore('formatEntered', { timestamp });

/** The record form's starting date and time fields. */
export const splitForForm = (timestamp: string, precision: Precision = 'minute'): FormDateParts =>
  callCore('splitForForm', { timestamp, precision });

/** The stored timestamp of the form's fields, or null when they name no real day and time. */
export const parseFormDate = (date: string, time?: string | null): string | null =>
  callCore('parseFormDate', { date, time: time ?? null });
