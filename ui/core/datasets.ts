// The built-in data and the demonstration generator from the core: the source
// labels, the shipped rows and predictions with their version tags, the
// seeding markers of a build, which stored rows an install keeps, and the
// generated demonstration records. ../seeding reads and writes the stores.
//
//   seedingMarkers({ demo: false, seedDemoData: true, builtinData: true });
//     // { records: 'kq-almanac.builtin.formal.1189-2026-12-06T100000000Z', predictions: 'kq-almanac.builtin.predictions.4-fc99a068' }
//   generateDemoRecords({ count: 3, now: Date.now() })[0].id;   // 'stress.00000'
import { callCore } from './index';
import type { MergeItem } from './predictions';
import type { LotteryTypeKey, NumberRoleKey } from './vocabulary';

export interface SourceLabel {
  id: string;
  text: string;
  type: LotteryTypeKey;
  role: NumberRoleKey;
  number: number;
}

/** A stored record row as the core writes it (the store's row type). */
export type DatasetRow = Record<string, unknown> & { id: string; content: string };

export interface DatasetTags {
  records: string;
  predictions: string;
}

export interface SeedingBuild {
  demo: boolean;
  seedDemoData: boolean;
  /** The build carries the built-in records and predictions. */
  builtinData: boolean;
}

/** Local keys before the deployment suffix; `predictions` is null without built-in data. */
export interface SeedingMarkers {
  records: string;
  predictions: string | null;
}

/** The fields of a stored row the seeding rules read. */
export interface PresetRowFields {
  id?: unknown;
  content?: unknown;
  deleted_at?: unknown;
}

export interface DemoOptions {
  /** Milliseconds since 1970: the generator's today and creation times. */
  now: number;
  count?: number;
  birdTag?: string | null;
  morningTag?: string | null;
  directionTag?: string | null;
  symbolIds?: readonly string[];
  guaIds?: readonly string[];
}

export interface DemoSeedingInputs {
  tagNames: string[];
  symbolIds: string[];
  guaIds: string[];
}

let tags: DatasetTags | null = null;
export const builtinDatasetTags = (): DatasetTags => (tags ??= callCore<DatasetTags>('builtinDatasetTags'));

let labels: SourceLabel[] | null = null;
export const sourceLabels = (): SourceLabel[] => (labels ??= callCore<SourceLabel[]>('sourceLabels'));

/** Every built-in row as installed (with `source` set to its label's text), in order. */
export const builtinRecords = (): DatasetRow[] => callCore<DatasetRow[]>('builtinRecords');

/** The shipped predictions as merge items, each with its choices. */
export const builtinPredictions = (): MergeItem[] => callCore<MergeItem[]>('builtinPredictions');

/** null when the build seeds nothing. */
export const seedingMarkers = (build: SeedingBuild): SeedingMarkers | null => callCore('seedingMarkers', { ...build });

// Only the three fields cross the boundary: sending whole rows would serialise
// the store a second time.
const presetFields = (rows: readonly PresetRowFields[]): PresetRowFields[] =>
  rows.map((r) => ({ id: r?.id ?? null, content: r?.content ?? null, deleted_at: r?.deleted_at ?? null }));

/** Positions of the rows an install of preset data keeps (own rows; without samples when dropping). */
export const presetInstallKept = (rows: readonly PresetRowFields[], dropSamples: boolean): number[] =>
  callCore('presetInstallKept', { rows: presetFields(rows), dropSamples });

/** Whether a demonstration build without built-in data generates its records over these stored rows. */
export const demoGenerationWanted = (rows: readonly PresetRowFields[]): boolean =>
  callCore('demoGenerationWanted', { rows: presetFields(rows) });

export const generateDemoRecords = (options: DemoOptions): DatasetRow[] =>
  callCore<DatasetRow[]>('generateDemoRecords', { ...options });

let inputs: DemoSeedingInputs | null = null;
export const demoSeedingInputs = (): DemoSeedingInputs => (inputs ??= callCore<DemoSeedingInputs>('demoSeedingInputs'));

export const demoBanner = (count: number): { text: string; ms: number } => callCore('demoBanner', { count });
