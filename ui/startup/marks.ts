// Performance marks of the start-up milestones, read by the start-up benchmark
// ("veydra:store-ready" when the store answered the probe, "veydra:frame" when
// the application frame is on screen).
export function markStartup(name: string): void {
  try {
    performance.mark(name);
  } catch {
    // No User Timing in this environment.
  }
}
