// How far the host's answer with a store file has come: the page shows it on
// the waiting card, and start-up's time limit waits for a transfer that is
// still moving instead of calling a large store "not answering".
//
//   const t = trackStoreTransfer('load_store');
//   await invoke('load_store', {}, t.progress);   // the bridge tells received / total bytes
//   t.end();
//   storeTransfer()  // {command, received, total, lastActivityMs, done} of the latest, or null
export type Progress = (received: number, total: number) => void;

export interface StoreTransfer {
  command: string;
  received: number;
  /** 0 when the host did not say how long the file is. */
  total: number;
  /** performance.now() of the last bytes (or of the answer's start, or of its end). */
  lastActivityMs: number;
  done: boolean;
}

let current: StoreTransfer | null = null;
const listeners = new Set<() => void>();
// Listeners hear of a change at most this often, and at the start and end.
const kTellEveryMs = 100;
let lastTold = -Infinity;

function tell(force: boolean): void {
  const now = performance.now();
  if (!force && now - lastTold < kTellEveryMs) return;
  lastTold = now;
  for (const l of [...listeners]) l();
}

/** The latest store transfer (the same object until it changes), or null before the first. */
export function storeTransfer(): StoreTransfer | null {
  return current;
}

/** Calls `listener` as a transfer moves; answers the function that stops it. */
export function onStoreTransfer(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

/** Whether the latest transfer started, got bytes or ended less than `withinMs` ago. */
export function storeTransferMoving(withinMs: number): boolean {
  return current !== null && performance.now() - current.lastActivityMs < withinMs;
}

export function trackStoreTransfer(command: string): { progress: Progress; end(): void } {
  let mine: StoreTransfer | null = null;
  return {
    progress: (received, total) => {
      const first = mine === null;
      mine = { command, received, total, lastActivityMs: performance.now(), done: false };
      current = mine;
      tell(first || (total > 0 && received >= total));
    },
    end: () => {
      if (mine === null || current !== mine) return;
      current = { ...mine, lastActivityMs: performance.now(), done: true };
      tell(true);
    },
  };
}

/** Forgets the transfers (tests). */
export function resetStoreTransfers(): void {
  current = null;
  lastTold = -Infinity;
}
