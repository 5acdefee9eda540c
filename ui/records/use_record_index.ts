// The run's records with their index, for one screen: brought up to date when
// the screen opens and again on reload() (after the screen's own changes),
// and followed whenever another screen brings them up to date.
import { useCallback, useEffect, useRef, useState } from 'react';
import { followRecords, syncedRecords, type LoadedRecords } from './record_set';

export type { LoadedRecords } from './record_set';

export function useRecordIndex(onError?: (error: unknown) => void): {
  loaded: LoadedRecords | null;
  reload: () => Promise<void>;
} {
  const [loaded, setLoaded] = useState<LoadedRecords | null>(null);
  const live = useRef(true);
  const errorRef = useRef(onError);
  errorRef.current = onError;

  const bringUp = useCallback(async (opening: boolean) => {
    try {
      const set = await syncedRecords({ opening });
      if (live.current) setLoaded(set);
    } catch (e) {
      if (live.current) errorRef.current?.(e);
    }
  }, []);
  const reload = useCallback(() => bringUp(false), [bringUp]);

  useEffect(() => {
    live.current = true;
    const stop = followRecords((set) => live.current && setLoaded(set));
    void bringUp(true);
    return () => {
      live.current = false;
      stop();
    };
  }, [bringUp]);

  return { loaded, reload };
}
