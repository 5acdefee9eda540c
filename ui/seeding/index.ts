export { runSeedingPolicy, type SeedingOutcome, type StepOutcome } from './policy';
export { runDemoAddressSeeding } from './address';
export { installBuiltinRecords, seedDemoRecords, type PresetOptions } from './install';
export { buildSeeding, defaultSeedingContext, seedingContext, type SeedingContext } from './context';
