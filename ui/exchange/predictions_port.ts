// The prediction documents as import and export see them: the list with its
// choices for the export, and the merge of an import's entries in its mode.
import type { ImportMode, PredictionEntry } from '../core/exchange';
import { mergePredictions, predictionKeys, predictionsWithChoices, type MergeItem } from '../core/predictions';
import { localKeys, versionedKey } from '../platform';

export interface PredictionCounts {
  added: number;
  updated: number;
  choicesRestored: number;
}

export interface PredictionsPort {
  withChoices(): readonly PredictionEntry[];
  merge(items: readonly PredictionEntry[], mode: ImportMode): PredictionCounts;
}

const memory = new Map<string, string | null>();

function read(key: string): string | null {
  try {
    return localKeys.get(key);
  } catch {
    return memory.get(key) ?? null;
  }
}

function write(key: string, text: string | null): void {
  if (text === null) return;
  memory.set(key, text);
  try {
    localKeys.set(key, text);
  } catch {
    // A full or blocked storage keeps the in-memory copy for this run.
  }
}

function texts() {
  const keys = predictionKeys();
  return {
    keys: { predictions: versionedKey(keys.predictions), choices: versionedKey(keys.choices) },
    stored: { stored: read(versionedKey(keys.predictions)), storedChoices: read(versionedKey(keys.choices)) },
  };
}

// The documents in the local key store, read and written whole around the
// core's rules. A read or write the storage refuses falls back to the run's
// in-memory copy, so an import never fails on it.
const localPredictions: PredictionsPort = {
  withChoices() {
    return predictionsWithChoices(texts().stored);
  },
  merge(items, mode) {
    const { keys, stored } = texts();
    const answer = mergePredictions({ ...stored, items: items as readonly MergeItem[], mode });
    write(keys.predictions, answer.writes.predictions);
    write(keys.choices, answer.writes.choices);
    return { added: answer.added, updated: answer.updated, choicesRestored: answer.choicesRestored };
  },
};

let port: PredictionsPort | null = null;

/** Replaces the documents import and export use (tests; null: the local key store). */
export function setPredictionsPort(next: PredictionsPort | null): void {
  port = next;
}

export function predictionsPort(): PredictionsPort {
  return port ?? localPredictions;
}
