// The live records of the screen, loaded once when it opens, with their
// candidate handle in the core; freed when the screen closes.
import { useEffect, useState } from 'react';
import { createPredictionCandidates, type PredictionCandidates } from '../../core/predictions';
import { listRecords, type StoredRecord } from '../../store';

export interface LoadedCandidates {
  records: StoredRecord[];
  candidates: PredictionCandidates;
}

/** null until the records are read; a failed read counts as no records. */
export function useCandidates(): LoadedCandidates | null {
  const [loaded, setLoaded] = useState<LoadedCandidates | null>(null);
  useEffect(() => {
    let live = true;
    let made: PredictionCandidates | null = null;
    const build = (records: StoredRecord[]) => {
      if (!live) return;
      performance.mark('veydra:candidates-start');
      made = createPredictionCandidates(records);
      performance.measure('veydra:prediction-candidates', 'veydra:candidates-start');
      setLoaded({ records, candidates: made });
    };
    listRecords().then(build, () => build([]));
    return () => {
      live = false;
      made?.dispose();
    };
  }, []);
  return loaded;
}
