// The loaded records of a screen with their index in the core: loaded when the
// screen opens and again on reload(); the previous index is freed each time.
import { useCallback, useEffect, useRef, useState } from 'react';
import { createRecordIndex, type RecordIndex } from '../core/search';
import { listRecords, type StoredRecord } from '../store';

export interface LoadedRecords {
  records: StoredRecord[];
  index: RecordIndex;
}

export function useRecordIndex(onError?: (error: unknown) => void): {
  loaded: LoadedRecords | null;
  reload: () => Promise<void>;
} {
  const [loaded, setLoaded] = useState<LoadedRecords | null>(null);
  const generation = useRef(0);
  const live = useRef(true);
  const errorRef = useRef(onError);
  errorRef.current = onError;

  const reload = useCallback(async () => {
    const mine = ++generation.current;
    try {
      const records = await listRecords();
      if (!live.current || mine !== generation.current) return;
      // Marked for the benchmarks: how long one build of the index takes.
      performance.mark('veydra:index-start');
      const index = createRecordIndex(records);
      performance.measure('veydra:record-index', 'veydra:index-start');
      setLoaded((old) => {
        old?.index.dispose();
        return { records, index };
      });
    } catch (e) {
      if (live.current) errorRef.current?.(e);
    }
  }, []);

  useEffect(() => {
    live.current = true;
    void reload();
    return () => {
      live.current = false;
    };
  }, [reload]);

  // Frees the last index when the screen closes.
  const last = useRef<LoadedRecords | null>(null);
  last.current = loaded;
  useEffect(() => () => last.current?.index.dispose(), []);

  return { loaded, reload };
}
