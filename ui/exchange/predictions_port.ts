// The prediction documents as import and export see them: the list with its
// choices for the export, and the merge of an import's entries in its mode.
import type { ImportMode, PredictionEntry } from '../core/exchange';
import type { MergeItem } from '../core/predictions';
import { predictionStore } from '../predictions';

export interface PredictionCounts {
  added: number;
  updated: number;
  choicesRestored: number;
}

export interface PredictionsPort {
  withChoices(): readonly PredictionEntry[];
  merge(items: readonly PredictionEntry[], mode: ImportMode): PredictionCounts;
}

// The program's prediction store in the local key store.
const storedPredictions: PredictionsPort = {
  withChoices: () => predictionStore.predictionsWithChoices(),
  merge: (items, mode) => predictionStore.mergePredictions(items as readonly MergeItem[], mode),
};

let port: PredictionsPort | null = null;

/** Replaces the documents import and export use (tests; null: the program's prediction store). */
export function setPredictionsPort(next: PredictionsPort | null): void {
  port = next;
}

export function predictionsPort(): PredictionsPort {
  return port ?? storedPredictions;
}
