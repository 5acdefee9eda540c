// Renews the lock of the open file on a fixed interval. One timer at a time:
// starting again replaces the running one, so opening another file restarts
// the count.
//
//   const timer = new LockTimer(() => renew(), RENEW_MS);
//   timer.start();   // renew() every 2 minutes
//   timer.stop();

export const RENEW_MS = 120_000;

export interface Timers {
  setInterval: (run: () => void, ms: number) => unknown;
  clearInterval: (id: unknown) => void;
}

const windowTimers: Timers = {
  setInterval: (run, ms) => globalThis.setInterval(run, ms),
  clearInterval: (id) => globalThis.clearInterval(id as number),
};

export class LockTimer {
  private id: unknown = null;

  constructor(
    private readonly renew: () => void,
    private readonly intervalMs: number = RENEW_MS,
    private readonly timers: Timers = windowTimers,
  ) {}

  start(): void {
    this.stop();
    this.id = this.timers.setInterval(this.renew, this.intervalMs);
  }

  stop(): void {
    if (this.id !== null) this.timers.clearInterval(this.id);
    this.id = null;
  }

  get running(): boolean {
    return this.id !== null;
  }
}
