// The seeding rules of start-up, once per dataset version: merge the built-in
// predictions and install the built-in records (or, in a demonstration build
// without them, generate demonstration records), each remembered by a marker
// in the local key store. Nothing is reported to the user and nothing stops
// the start: a step that fails leaves its marker unset and runs again at the
// next start; without a key store that keeps its markers, nothing is done, so
// that preset data is never put back over the user's removal at every start.
//
//   await runSeedingPolicy();   // a fresh shipped build: { predictions: 'merged', records: 'installed' }
import { builtinPredictions, demoGenerationWanted, seedingMarkers } from '../core/datasets';
import { activeStore } from '../store';
import { seedingContext, type SeedingContext } from './context';
import { installBuiltinRecords, seedDemoRecords } from './install';

export type StepOutcome = 'done' | 'already' | 'failed' | 'none';

export interface SeedingOutcome {
  /** 'none': this build has no such step, or the key store cannot keep markers. */
  predictions: StepOutcome;
  /** 'done' also when a demonstration build found real records and generated nothing. */
  records: StepOutcome;
}

const kProbeKey = 'kq-almanac.builtin.probe';

// Markers that cannot be read back, or writes that are refused, would make
// every start seed again; such a store is not used at all.
function keysThatKeep(context: SeedingContext): SeedingContext['keys'] {
  const keys = context.keys;
  if (!keys) return null;
  const probe = context.keyOf(kProbeKey);
  try {
    keys.set(probe, '1');
  } catch {
    return null;
  }
  try {
    return keys.get(probe) === '1' ? keys : null;
  } catch {
    return null;
  } finally {
    try {
      keys.remove(probe);
    } catch {
      // A probe left behind is one small key; seeding is off for this start anyway.
    }
  }
}

export async function runSeedingPolicy(context: SeedingContext = seedingContext()): Promise<SeedingOutcome> {
  const outcome: SeedingOutcome = { predictions: 'none', records: 'none' };
  const markers = seedingMarkers(context.build);
  if (!markers) return outcome;
  const keys = keysThatKeep(context);
  if (!keys) return outcome;

  if (markers.predictions !== null) {
    const marker = context.keyOf(markers.predictions);
    try {
      if (keys.get(marker) !== null) {
        outcome.predictions = 'already';
      } else {
        context.predictions.mergePredictions(builtinPredictions(), 'merge');
        // The prediction store keeps a refused write for the run only.
        if (context.predictions.unsaved()) throw new Error('predictions not stored');
        keys.set(marker, '1');
        outcome.predictions = 'done';
      }
    } catch {
      outcome.predictions = 'failed';
    }
  }

  const marker = context.keyOf(markers.records);
  try {
    if (keys.get(marker) !== null) {
      outcome.records = 'already';
      return outcome;
    }
    if (context.build.builtinData) {
      await installBuiltinRecords({ dropSamples: true }, context);
    } else if (demoGenerationWanted(await activeStore().all())) {
      await seedDemoRecords(3000, { dropSamples: true }, context);
    }
    keys.set(marker, '1');
    outcome.records = 'done';
  } catch {
    outcome.records = 'failed';
  }
  return outcome;
}
