import { describe, expect, it } from 'vitest';
import { LockTimer, RENEW_MS, type Timers } from './lock_timer';

// Timers driven by hand: advance(ms) runs every interval that comes due.
function manualTimers() {
  let now = 0;
  let nextId = 1;
  const intervals = new Map<number, { run: () => void; ms: number; due: number }>();
  const timers: Timers = {
    setInterval: (run, ms) => {
      intervals.set(nextId, { run, ms, due: now + ms });
      return nextId++;
    },
    clearInterval: (id) => void intervals.delete(id as number),
  };
  const advance = (ms: number) => {
    const end = now + ms;
    for (;;) {
      const due = [...intervals.values()].filter((i) => i.due <= end).sort((a, b) => a.due - b.due)[0];
      if (!due) break;
      now = due.due;
      due.due += due.ms;
      due.run();
    }
    now = end;
  };
  return { timers, advance, count: () => intervals.size };
}

describe('LockTimer', () => {
  it('renews every two minutes by default', () => {
    const { timers, advance } = manualTimers();
    let renewals = 0;
    const timer = new LockTimer(() => renewals++, undefined, timers);
    timer.start();
    advance(RENEW_MS - 1);
    expect(renewals).toBe(0);
    advance(1);
    expect(renewals).toBe(1);
    advance(2 * RENEW_MS);
    expect(renewals).toBe(3);
    expect(RENEW_MS).toBe(120_000);
  });

  it('restarts the count when started again and ends on stop', () => {
    const { timers, advance, count } = manualTimers();
    let renewals = 0;
    const timer = new LockTimer(() => renewals++, 1000, timers);
    timer.start();
    advance(900);
    timer.start();
    expect(count()).toBe(1);
    advance(900);
    expect(renewals).toBe(0);
    advance(100);
    expect(renewals).toBe(1);
    timer.stop();
    advance(5000);
    expect([renewals, count(), timer.running]).toEqual([1, 0, false]);
  });
});
