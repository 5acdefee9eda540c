// The prediction sets and their source choices, kept as two whole JSON
// documents under local keys (through the deployment's versioned key). Every
// rule lives in the core; this file only reads and writes the keys.
//
//   const p = predictionStore.addPrediction('dlt', [9, 10, 12, 14, 18], [11, 12]);
//   predictionStore.setChoice(p.id, 'flat-0', 'rec.1');
//   predictionStore.allChoices()[p.id];   // { 'flat-0': 'rec.1' }
//
// Each document also has an in-memory copy, set on every write. It stands in
// for the stored text when the storage cannot be read, and also after the
// storage refused a write (full, blocked): the change then holds for this run
// instead of silently reverting at the next read, and `unsaved()` turns true
// so the screen can say that it is not kept on this device.
import {
  addPrediction as addRule,
  allChoices as readChoices,
  allPredictions as readPredictions,
  deletePrediction as deleteRule,
  mergePredictions as mergeRule,
  predictionKeys,
  predictionsWithChoices as withChoicesRule,
  setChoice as setChoiceRule,
  updatePrediction as updateRule,
  type MergeCounts,
  type MergeItem,
  type MergeMode,
  type Prediction,
  type PredictionChoices,
  type PredictionWithChoices,
  type Slots,
  type StoredTexts,
  type Writes,
} from '../core/predictions';
import type { LotteryTypeKey } from '../core/vocabulary';
import { localKeys, versionedKey, type LocalKeyStore } from '../platform';

/** Raised by add and update with the validation message as its message. */
export class PredictionInputError extends Error {}

export interface PredictionStore {
  /** Every stored prediction that passes the read check, newest first. */
  allPredictions(): Prediction[];
  allChoices(): PredictionChoices;
  predictionsWithChoices(): PredictionWithChoices[];
  /** Throws PredictionInputError with the validation message. */
  addPrediction(type: LotteryTypeKey, flat: number[], special: number[], createdAt?: string): Prediction;
  /** null when no prediction has the id; throws PredictionInputError. */
  updatePrediction(id: string, type: LotteryTypeKey, flat: number[], special: number[]): Prediction | null;
  deletePrediction(id: string): boolean;
  mergePredictions(items: readonly MergeItem[], mode?: MergeMode): MergeCounts;
  /** Sets (or with null clears) one slot; answers the prediction's slots after it. */
  setChoice(predictionId: string, slot: string, recordId: string | null): Slots;
  /** Whether a change of this run could not be written to the device's storage. */
  unsaved(): boolean;
  /** Called whenever `unsaved()` may have changed; answers the unsubscribe. */
  subscribe(listener: () => void): () => void;
}

export interface PredictionStoreOptions {
  keys?: LocalKeyStore;
  /** Milliseconds since 1970; the clock of new ids and creation times. */
  now?: () => number;
  /** The deployment's key of a document key. */
  keyOf?: (key: string) => string;
}

interface Document {
  name: keyof Writes;
  /** Absent until the first write of the run. */
  memory: string | null;
  /** The last write was refused: the storage holds an older text. */
  refused: boolean;
}

export function createPredictionStore(options: PredictionStoreOptions = {}): PredictionStore {
  const keys = options.keys ?? localKeys;
  const now = options.now ?? Date.now;
  const keyOf = options.keyOf ?? versionedKey;
  // Incremented before each use: the run's first id ends in 1.
  let counter = 0;
  const docs: Record<keyof Writes, Document> = {
    predictions: { name: 'predictions', memory: null, refused: false },
    choices: { name: 'choices', memory: null, refused: false },
  };
  const listeners = new Set<() => void>();
  const storedKey = (doc: Document) => keyOf(predictionKeys()[doc.name]);

  function read(doc: Document): string | null {
    if (doc.refused) return doc.memory;
    try {
      return keys.get(storedKey(doc));
    } catch {
      return doc.memory;
    }
  }

  function write(doc: Document, text: string): void {
    doc.memory = text;
    const was = doc.refused;
    try {
      keys.set(storedKey(doc), text);
      doc.refused = false;
    } catch {
      doc.refused = true;
    }
    if (was !== doc.refused) for (const l of [...listeners]) l();
  }

  function apply(writes: Writes): void {
    if (writes.predictions !== null) write(docs.predictions, writes.predictions);
    if (writes.choices !== null) write(docs.choices, writes.choices);
  }

  const texts = (): StoredTexts => ({ stored: read(docs.predictions), storedChoices: read(docs.choices) });

  return {
    allPredictions: () => readPredictions(read(docs.predictions)),
    allChoices: () => readChoices(read(docs.choices)),
    predictionsWithChoices: () => withChoicesRule(texts()),
    addPrediction(type, flat, special, createdAt) {
      const answer = addRule({
        stored: read(docs.predictions),
        type,
        flat,
        special,
        now: now(),
        counter: counter + 1,
        ...(createdAt !== undefined ? { createdAt } : {}),
      });
      if (!answer.ok) throw new PredictionInputError(answer.error);
      counter += 1;
      apply(answer.writes);
      return answer.prediction;
    },
    updatePrediction(id, type, flat, special) {
      const answer = updateRule({ ...texts(), id, type, flat, special });
      if (!answer.ok) throw new PredictionInputError(answer.error);
      apply(answer.writes);
      return answer.prediction;
    },
    deletePrediction(id) {
      const answer = deleteRule({ ...texts(), id });
      apply(answer.writes);
      return answer.removed;
    },
    mergePredictions(items, mode = 'merge') {
      const { writes, ...counts } = mergeRule({ ...texts(), items, mode });
      apply(writes);
      return counts;
    },
    setChoice(predictionId, slot, recordId) {
      const answer = setChoiceRule({ storedChoices: read(docs.choices), predictionId, slot, recordId });
      apply(answer.writes);
      return answer.slots;
    },
    unsaved: () => docs.predictions.refused || docs.choices.refused,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}

/** The run's prediction store over the local keys. */
export const predictionStore: PredictionStore = createPredictionStore();

/** The line a screen shows while a change could not be stored. */
export const unsavedMessage = '这次改动没能保存到这台设备（存储空间已满或被拒绝）。本次使用中仍然有效，关闭程序后会丢失。';
