// Putting preset data into the record store: the built-in rows or generated
// demonstration rows replace every earlier preset row (ids beginning with
// "stress."), the user's own rows stay, and, when asked, the sample records
// go. One replace-all: on the desktop one write of the store file.
//
//   await installBuiltinRecords({ dropSamples: true });   // 1189
//   await seedDemoRecords(3000, { dropSamples: true });    // 3000
import { builtinRecords, demoSeedingInputs, generateDemoRecords, presetInstallKept, type DatasetRow } from '../core/datasets';
import { activeStore, ensureTagsByName, type StoredRecord } from '../store';
import { seedingContext, type SeedingContext } from './context';

export interface PresetOptions {
  /** Also remove the nine sample records (live or deleted). */
  dropSamples?: boolean;
}

async function replacePreset(rows: readonly DatasetRow[], dropSamples: boolean): Promise<void> {
  const store = activeStore();
  const stored = await store.all();
  const kept = presetInstallKept(stored, dropSamples).map((i) => stored[i]);
  await store.replaceAll([...kept, ...(rows as unknown as StoredRecord[])]);
}

/** Installs the build's built-in rows; answers how many (0 in a build without them). */
export async function installBuiltinRecords(
  options: PresetOptions = {},
  context: SeedingContext = seedingContext(),
): Promise<number> {
  if (!context.build.builtinData) return 0;
  const rows = builtinRecords();
  await replacePreset(rows, options.dropSamples ?? false);
  return rows.length;
}

/**
 * Generates `count` demonstration records with the tags 鸟, 晨间 and 方位 (made
 * when missing) and the knowledge base's symbols and trigrams, and puts them in
 * place of the earlier preset rows; answers how many.
 */
export async function seedDemoRecords(
  count = 3000,
  options: PresetOptions = {},
  context: SeedingContext = seedingContext(),
): Promise<number> {
  const inputs = demoSeedingInputs();
  const tags = await ensureTagsByName(inputs.tagNames);
  const [bird, morning, direction] = inputs.tagNames.map((name) => tags.get(name) ?? null);
  const rows = generateDemoRecords({
    count,
    now: context.now(),
    birdTag: bird,
    morningTag: morning,
    directionTag: direction,
    symbolIds: inputs.symbolIds,
    guaIds: inputs.guaIds,
  });
  await replacePreset(rows, options.dropSamples ?? false);
  return rows.length;
}
