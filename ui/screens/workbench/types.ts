// The workbench's section keys and what its sections may ask of it.
import type { ComposePreset } from '../../frame';

export type SectionKey = 'data' | 'numbers' | 'predictions' | 'docs' | 'settings';

/** What the compose overlay opens: a new record, a preset new record, or an edit. */
export type ComposeRequest = { id?: string; preset?: ComposePreset };

/** What a section may ask of the workbench. */
export interface WorkbenchActions {
  openInDrawer: (id: string) => void;
  compose: (request: ComposeRequest) => void;
  /** Opens the import overlay. */
  openImport: () => void;
  /** Saves the export document as a file ("导出 JSON"). */
  exportAll: () => void;
  /** Loads the records and the tag names again. */
  reload: () => Promise<void>;
  /** Asks the leave guard first, as the side navigation does. */
  setSection: (s: SectionKey) => void;
}
