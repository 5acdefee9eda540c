// The list's remembered state for the run: kept when a record is opened from
// the list, given back once on the way back.
import type { RecordFilter } from '../../records';

export interface SavedListState extends RecordFilter {
  visible: number;
  scrollY: number;
  /** The record that was opened: its row takes the focus on the way back. */
  openedId?: string;
}

let saved: SavedListState | null = null;
let restore = false;

export function saveListState(state: SavedListState): void {
  saved = state;
  restore = true;
}

/** The saved state when the restore flag is set (clearing it), else null. */
export function takeListState(): SavedListState | null {
  if (!restore) return null;
  restore = false;
  return saved;
}
