import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  backStepCheckMs,
  confirmLeave,
  currentRoute,
  formatRoute,
  goBack,
  navigate,
  parseRoute,
  rememberedTab,
  setLeaveGuard,
  startNavigation,
  tabOfRoute,
  type NavigationHost,
  type Route,
} from './routes';

describe('parseRoute', () => {
  it.each<[string, Route]>([
    ['', { name: 'list' }],
    ['#', { name: 'list' }],
    ['#/', { name: 'list' }],
    ['#/r', { name: 'list' }],
    ['#/r/', { name: 'list' }],
    ['#/unknown', { name: 'list' }],
    ['#/R/rec.1', { name: 'list' }],
    ['#/r/rec.1%2F2', { name: 'detail', id: 'rec.1/2' }],
    ['#/r/rec.1/extra', { name: 'detail', id: 'rec.1' }],
    ['#//r//rec.9', { name: 'detail', id: 'rec.9' }],
    ['r/rec.2', { name: 'detail', id: 'rec.2' }],
    ['#/r/%E4%B8%AD', { name: 'detail', id: '中' }],
    ['#/r/%E0%A4%A', { name: 'list' }],
    ['#/edit/%zz', { name: 'list' }],
    ['#/edit', { name: 'list' }],
    ['#/edit/rec.3', { name: 'compose', id: 'rec.3' }],
    ['#/new', { name: 'compose', preset: {} }],
    ['#/new?', { name: 'compose', preset: {} }],
    ['#/new?type=aomen&role=special&number=7', { name: 'compose', preset: { type: 'aomen', role: 'special', number: 7 } }],
    ['#/new?type=%E6%BE%B3%E6%9C%AF', { name: 'compose', preset: { type: '澳术' } }],
    ['#/new?type=', { name: 'compose', preset: { type: '' } }],
    ['#/new?role=Flat&number=x7', { name: 'compose', preset: {} }],
    ['#/new?role=flat&number=12abc', { name: 'compose', preset: { role: 'flat', number: 12 } }],
    ['#/new?number=-3', { name: 'compose', preset: { number: -3 } }],
    ['#/new?number=0', { name: 'compose', preset: { number: 0 } }],
    ['#/new/anything?role=special', { name: 'compose', preset: { role: 'special' } }],
    ['#/numbers', { name: 'numbers' }],
    ['#/predictions', { name: 'predictions' }],
    ['#/docs', { name: 'docs' }],
    ['#/docs/extra', { name: 'docs' }],
    ['#/import', { name: 'import' }],
    ['#/settings?x=1', { name: 'settings' }],
    ['#/pc', { name: 'pc' }],
    ['#/?r', { name: 'list' }],
  ])('%s', (fragment, route) => {
    expect(parseRoute(fragment)).toEqual(route);
  });
});

describe('formatRoute', () => {
  it.each<[Route, string]>([
    [{ name: 'list' }, '#/'],
    [{ name: 'detail', id: 'rec.1/2' }, '#/r/rec.1%2F2'],
    [{ name: 'detail', id: 'a b?#' }, '#/r/a%20b%3F%23'],
    [{ name: 'compose', id: 'rec.3' }, '#/edit/rec.3'],
    [{ name: 'compose' }, '#/new'],
    [{ name: 'compose', preset: {} }, '#/new'],
    [{ name: 'compose', preset: { number: 7, role: 'special', type: 'aomen' } }, '#/new?type=aomen&role=special&number=7'],
    [{ name: 'compose', preset: { type: 'aomen', number: 0 } }, '#/new?type=aomen'],
    [{ name: 'compose', preset: { type: '', role: 'flat' } }, '#/new?role=flat'],
    [{ name: 'compose', preset: { type: '澳术' } }, '#/new?type=%E6%BE%B3%E6%9C%AF'],
    [{ name: 'numbers' }, '#/numbers'],
    [{ name: 'predictions' }, '#/predictions'],
    [{ name: 'docs' }, '#/docs'],
    [{ name: 'import' }, '#/import'],
    [{ name: 'settings' }, '#/settings'],
    [{ name: 'pc' }, '#/pc'],
  ])('%j', (route, fragment) => {
    expect(formatRoute(route)).toBe(fragment);
  });

  it.each([
    { name: 'detail', id: 'rec.1/2' },
    { name: 'detail', id: '100% 中 &?=#' },
    { name: 'compose', id: 'stress.builtin.0001' },
    { name: 'compose', preset: { type: 'a&b=c', role: 'flat', number: 33 } },
  ] as Route[])('reads back what it writes: %j', (route) => {
    expect(parseRoute(formatRoute(route))).toEqual(route);
  });
});

describe('tabOfRoute', () => {
  it.each<[Route, string]>([
    [{ name: 'list' }, 'list'],
    [{ name: 'detail', id: 'x' }, 'list'],
    [{ name: 'compose' }, 'list'],
    [{ name: 'numbers' }, 'numbers'],
    [{ name: 'predictions' }, 'predictions'],
    [{ name: 'docs' }, 'docs'],
    [{ name: 'settings' }, 'settings'],
    [{ name: 'import' }, 'settings'],
    [{ name: 'pc' }, 'list'],
  ])('%j → %s', (route, tab) => {
    expect(tabOfRoute(route)).toBe(tab);
  });
});

// A window's session history reduced to what navigation uses: entries, a
// position, an asynchronous back step, and hashchange listeners.
class SimulatedHistory implements NavigationHost {
  entries: string[];
  at = 0;
  listeners = new Set<() => void>();
  backSteps = 0;
  /** When set, a back step goes to another document: the fragment never changes here. */
  backLeavesPage = false;

  constructor(...entries: string[]) {
    this.entries = entries.length ? entries : [''];
    this.at = this.entries.length - 1;
  }
  getHash = () => this.entries[this.at];
  private changed() {
    for (const l of this.listeners) l();
  }
  pushHash = (hash: string) => {
    this.entries = [...this.entries.slice(0, this.at + 1), hash];
    this.at++;
    this.changed();
  };
  replaceHash = (hash: string) => {
    this.entries[this.at] = hash;
    this.changed();
  };
  historyLength = () => this.entries.length;
  back = () => {
    this.backSteps++;
    if (this.backLeavesPage || this.at === 0) return;
    // Browsers carry out the step asynchronously.
    setTimeout(() => {
      this.at--;
      this.changed();
    }, 5);
  };
  setTimeout = (fn: () => void, ms: number) => setTimeout(fn, ms);
  subscribe = (l: () => void) => {
    this.listeners.add(l);
    return () => this.listeners.delete(l);
  };
}

describe('navigate and goBack', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('adds no history entry for the route already shown', () => {
    const h = new SimulatedHistory('#/numbers');
    startNavigation(h);
    navigate({ name: 'numbers' });
    expect(h.entries).toEqual(['#/numbers']);
    navigate({ name: 'docs' });
    expect(h.entries).toEqual(['#/numbers', '#/docs']);
  });

  it('replaces the current entry when asked', () => {
    const h = new SimulatedHistory('#/numbers');
    startNavigation(h);
    navigate({ name: 'detail', id: 'rec.1' }, true);
    expect(h.entries).toEqual(['#/r/rec.1']);
  });

  it('remembers the last main route and its tab, but not detail or compose', () => {
    const h = new SimulatedHistory('#/import');
    startNavigation(h);
    expect(rememberedTab()).toBe('list');
    navigate({ name: 'detail', id: 'rec.1' });
    expect(rememberedTab()).toBe('settings');
    navigate({ name: 'compose', id: 'rec.1' });
    expect(rememberedTab()).toBe('settings');
  });

  it('after list → detail → edit, steps back in history to the detail', async () => {
    const h = new SimulatedHistory('#/');
    startNavigation(h);
    navigate({ name: 'detail', id: 'rec.1' });
    navigate({ name: 'compose', id: 'rec.1' });
    goBack({ name: 'detail', id: 'rec.1' });
    expect(h.backSteps).toBe(1);
    await vi.advanceTimersByTimeAsync(backStepCheckMs + 50);
    expect(currentRoute()).toEqual({ name: 'detail', id: 'rec.1' });
    expect(h.entries).toEqual(['#/', '#/r/rec.1', '#/edit/rec.1']);
  });

  it('uses the destination when the back step does not move within the check time', async () => {
    const h = new SimulatedHistory('#/');
    startNavigation(h);
    navigate({ name: 'detail', id: 'rec.1' });
    navigate({ name: 'compose', id: 'rec.1' });
    h.backLeavesPage = true;
    goBack({ name: 'detail', id: 'rec.1' });
    await vi.advanceTimersByTimeAsync(backStepCheckMs - 1);
    expect(h.getHash()).toBe('#/edit/rec.1');
    await vi.advanceTimersByTimeAsync(2);
    expect(h.getHash()).toBe('#/r/rec.1');
  });

  it('opened directly with no history, the back step leads to the list', () => {
    const h = new SimulatedHistory('#/r/rec.5');
    startNavigation(h);
    goBack();
    expect(h.backSteps).toBe(0);
    expect(h.entries).toEqual(['#/r/rec.5', '#/']);
  });

  it('without a target goes to the last main route', () => {
    const h = new SimulatedHistory('#/numbers');
    startNavigation(h);
    h.backLeavesPage = true;
    navigate({ name: 'detail', id: 'rec.1' });
    goBack();
    vi.advanceTimersByTime(backStepCheckMs);
    expect(h.getHash()).toBe('#/numbers');
  });

  it('never goes "back" to the screen it is on: the list instead', () => {
    const h = new SimulatedHistory('#/r/rec.7');
    startNavigation(h);
    goBack({ name: 'detail', id: 'rec.7' });
    expect(h.getHash()).toBe('#/');
    const h2 = new SimulatedHistory('#/r/rec.7');
    startNavigation(h2);
    goBack({ name: 'detail', id: 'rec.8' });
    expect(h2.getHash()).toBe('#/r/rec.8');
  });
});

describe('goBack over entries a screen pushed at its own address', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  class StatefulHistory extends SimulatedHistory {
    states: unknown[] = [null];
    getState = () => this.states[this.at] ?? null;
    pushState(state: object) {
      this.entries = [...this.entries.slice(0, this.at + 1), this.getHash()];
      this.states = [...this.states.slice(0, this.at + 1), state];
      this.at++;
    }
  }

  it.each([
    { note: 'an overlay entry closes and the screen stays', pushed: 1, expected: '#/predictions' },
    { note: 'without an overlay entry the back step leaves the screen', pushed: 0, expected: '#/' },
  ])('$note', async ({ pushed, expected }) => {
    const h = new StatefulHistory('#/');
    startNavigation(h);
    navigate({ name: 'predictions' });
    h.states.push(null);
    for (let i = 0; i < pushed; i++) h.pushState({ __predictionOverlay: true });
    goBack();
    await vi.advanceTimersByTimeAsync(backStepCheckMs + 50);
    expect(h.getHash()).toBe(expected);
    expect(h.entries.length).toBe(2 + pushed);
  });
});

describe('leave guard', () => {
  beforeEach(() => startNavigation(new SimulatedHistory('#/')));

  it('allows leaving when no guard is installed', async () => {
    expect(await confirmLeave()).toBe(true);
  });

  it('answers the guard, which a later one replaces and null removes', async () => {
    const first = vi.fn(async () => false);
    setLeaveGuard(first);
    expect(await confirmLeave()).toBe(false);
    setLeaveGuard(() => true);
    expect(await confirmLeave()).toBe(true);
    expect(first).toHaveBeenCalledTimes(1);
    setLeaveGuard(() => false);
    setLeaveGuard(null);
    expect(await confirmLeave()).toBe(true);
  });
});
