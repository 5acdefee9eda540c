// Prediction rules from the core: the type table, the number checks, the two
// stored documents and every change to them. Changing operations take the
// stored texts and answer the texts to store under `writes` (null: leave that
// key alone); ../predictions holds the store that reads and writes the keys.
//
//   checkPredictionNumbers('fc', [1, 2, 3, 4, 5, 6], [17]);   // '特码必须在 01–16 之间'
//   const c = createPredictionCandidates(records);            // once per load of the records
//   c.ofPrediction(p)[0].records[0].i;                         // position in `records`
//   c.dispose();
import { CoreError, callCore, coreModule } from './index';
import type { LotteryTypeKey, NumberRoleKey } from './vocabulary';

export interface PredictionTypeRule {
  key: LotteryTypeKey;
  label: string;
  flatCount: number;
  specialCount: number;
  flatMax: number;
  specialMax: number;
}

export interface Prediction {
  id: string;
  type: LotteryTypeKey;
  flat: number[];
  special: number[];
  created_at: string;
}

/** Slot key ("flat-0", "special-1") → record id. */
export type Slots = Record<string, string>;
/** Prediction id → its slots. */
export type PredictionChoices = Record<string, Slots>;

export interface PredictionWithChoices extends Prediction {
  choices: Slots;
}

export interface MergeItem extends Prediction {
  /** Present (even empty) to set or clear the item's choices. */
  choices?: Slots;
}
export type MergeMode = 'merge' | 'replace';

/** The texts to store; null leaves that document as it is. */
export interface Writes {
  predictions: string | null;
  choices: string | null;
}

/** Stored texts as read (null: nothing stored). */
export interface StoredTexts {
  stored: string | null;
  storedChoices: string | null;
}

let rules: PredictionTypeRule[] | null = null;
/** The four types in their fixed order. */
export const predictionTypeRules = (): PredictionTypeRule[] => (rules ??= callCore<PredictionTypeRule[]>('predictionTypeRules'));
export const predictionTypeRule = (type: string): PredictionTypeRule | undefined =>
  predictionTypeRules().find((r) => r.key === type);

let keys: { predictions: string; choices: string } | null = null;
/** The stored keys before the deployment suffix. */
export const predictionKeys = (): { predictions: string; choices: string } =>
  (keys ??= callCore<{ predictions: string; choices: string }>('predictionKeys'));

/** null when the numbers fit the type, else the first failing rule's message. */
export const checkPredictionNumbers = (type: LotteryTypeKey, flat: number[], special: number[]): string | null =>
  callCore('checkPredictionNumbers', { type, flat, special });

export const formatPredictionNumbers = (prediction: Prediction): { flat: string[]; special: string[] } =>
  callCore('formatPredictionNumbers', { prediction });

/** "02 03 04 05 06 10 --- 12" */
export const predictionNumbersLine = (prediction: Prediction): string => callCore('predictionNumbersLine', { prediction });

/** Local "YYYY-MM-DD HH:mm", and without the year when it is the current one. */
export const predictionTimes = (timestamp: string, nowMs: number = Date.now()): { full: string; short: string } =>
  callCore('predictionTimes', { timestamp, now: nowMs });

export const newPredictionId = (nowMs: number, counter: number): string => callCore('newPredictionId', { now: nowMs, counter });

export const allPredictions = (stored: string | null): Prediction[] => callCore('allPredictions', { stored });
export const allChoices = (storedChoices: string | null): PredictionChoices => callCore('allChoices', { storedChoices });
export const predictionsWithChoices = (texts: StoredTexts): PredictionWithChoices[] => callCore('predictionsWithChoices', texts);

export type Checked<T> = ({ ok: true } & T) | { ok: false; error: string };

export const addPrediction = (args: {
  stored: string | null;
  type: LotteryTypeKey;
  flat: number[];
  special: number[];
  now: number;
  counter: number;
  createdAt?: string;
}): Checked<{ prediction: Prediction; writes: Writes }> => callCore('addPrediction', args);

export const updatePrediction = (
  args: StoredTexts & { id: string; type: LotteryTypeKey; flat: number[]; special: number[] },
): Checked<{ prediction: Prediction | null; writes: Writes }> => callCore('updatePrediction', args);

export const deletePrediction = (args: StoredTexts & { id: string }): { removed: boolean; writes: Writes } =>
  callCore('deletePrediction', args);

export interface MergeCounts {
  added: number;
  updated: number;
  choicesRestored: number;
}
export const mergePredictions = (
  args: StoredTexts & { items: readonly MergeItem[]; mode: MergeMode },
): MergeCounts & { writes: Writes } => callCore('mergePredictions', args);

export const setChoice = (args: {
  storedChoices: string | null;
  predictionId: string;
  slot: string;
  recordId: string | null;
}): { slots: Slots; writes: Writes } => callCore('setChoice', args);

export interface SlotCandidates {
  slot: string;
  role: NumberRoleKey;
  number: number;
  /** Positions in the loaded records, newest first; `time` the full time of occurred_at. */
  records: { i: number; time: string | null }[];
}

export interface PredictionCandidates {
  readonly size: number;
  /** Every slot of the prediction, flat numbers first. */
  ofPrediction(prediction: Prediction): SlotCandidates[];
  dispose(): void;
}

interface NativeCandidates {
  loadPacked(packed: string): string;
  ofPrediction(json: string): string;
  delete(): void;
}

function unwrap<T>(text: string): T {
  const answer = JSON.parse(text) as { ok: true; value: T } | { ok: false; error: string };
  if (!answer.ok) throw new CoreError(answer.error);
  return answer.value;
}

function wellFormed(_key: string, value: unknown): unknown {
  return typeof value === 'string' ? value.toWellFormed() : value;
}

// Only source, shu, occurred_at and deleted_at decide a candidate; they cross
// packed into one text (each "~" or its UTF-16 length, ":" and the text), as
// JSON of thousands of rows costs far more than reading them.
const packedField = (v: unknown) => (typeof v === 'string' ? `${v.length}:${v}` : '~');
function packCandidateRows(records: readonly object[]): string {
  const parts: string[] = [];
  for (const record of records) {
    const r = record as Record<string, unknown>;
    parts.push(packedField(r.source));
    parts.push(typeof r.shu === 'number' && Number.isFinite(r.shu) ? packedField(String(r.shu)) : '~');
    parts.push(packedField(r.occurred_at), packedField(r.deleted_at));
  }
  return parts.join('');
}

/** Reads `records` (the screen's live records, in list order) into the core once. */
export function createPredictionCandidates(records: readonly object[]): PredictionCandidates {
  const Ctor = (coreModule() as { PredictionCandidates: new () => NativeCandidates }).PredictionCandidates;
  const native = new Ctor();
  let size: number;
  try {
    size = unwrap<number>(native.loadPacked(packCandidateRows(records)));
  } catch (e) {
    native.delete();
    throw e;
  }
  let disposed = false;
  return {
    size,
    ofPrediction: (prediction) => {
      if (disposed) throw new CoreError('candidates already disposed');
      return unwrap(native.ofPrediction(JSON.stringify(prediction, wellFormed)));
    },
    dispose: () => {
      if (!disposed) native.delete();
      disposed = true;
    },
  };
}
