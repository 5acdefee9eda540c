export { applyFirstRoute } from './first_route';
export { probeStorage, kProbeLimitMs, type ProbeAnswer } from './probe';
export { repairDayPrecision } from './repair';
export { StorageErrorScreen, type StorageErrorScreenProps } from './StorageErrorScreen';
export { startInterface, kDemoThemeKey, type StartupParts, type StartupOutcome } from './start';
