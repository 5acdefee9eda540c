// The data card's two counts: the live records, and among them the preset
// rows (ids beginning with "stress."). Loaded on opening and after every
// action that changes the records.
import { useCallback, useEffect, useState } from 'react';
import { presetRowPositions } from '../../core/records';
import { countRecords, listRecords } from '../../store';

export interface RecordCounts {
  /** Live records; null until loaded. */
  live: number | null;
  /** Live preset rows; 0 until loaded. */
  preset: number;
  reload: () => Promise<void>;
}

export function useRecordCounts(): RecordCounts {
  const [live, setLive] = useState<number | null>(null);
  const [preset, setPreset] = useState(0);
  const reload = useCallback(async () => {
    try {
      const [count, records] = await Promise.all([countRecords(), listRecords()]);
      setLive(count);
      setPreset(presetRowPositions(records.map((r) => r.id)).length);
    } catch {
      // A store that cannot be read keeps the last counts; the actions report
      // their own failures.
    }
  }, []);
  useEffect(() => {
    void reload();
  }, [reload]);
  return { live, preset, reload };
}
