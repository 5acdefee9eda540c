// Whether the prediction store holds a change the device's storage refused.
import { useSyncExternalStore } from 'react';
import type { PredictionStore } from '../../predictions';

export function useUnsaved(store: PredictionStore): boolean {
  return useSyncExternalStore(store.subscribe, store.unsaved, store.unsaved);
}
