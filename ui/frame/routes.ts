// Every screen is reached through one route held in the address fragment, so
// back/forward, reloads and links need no state of their own. This file reads
// and writes fragments, moves between routes, remembers where the user came
// from for the run, and holds the single leave guard.
//
//   parseRoute('#/r/rec.1%2F2')           // { name: 'detail', id: 'rec.1/2' }
//   formatRoute({ name: 'compose', preset: { type: 'aomen', number: 0 } })  // '#/new?type=aomen'
//   navigate({ name: 'numbers' });        // adds a history entry, unless already there
import { useSyncExternalStore } from 'react';

export type TabKey = 'list' | 'numbers' | 'predictions' | 'docs' | 'settings';
export type NumberRoleKey = 'flat' | 'special';

export interface ComposePreset {
  /** Any text, kept as it came; the compose form maps it. */
  type?: string;
  role?: NumberRoleKey;
  number?: number;
}

export type Route =
  | { name: 'list' }
  | { name: 'detail'; id: string }
  | { name: 'compose'; id?: string; preset?: ComposePreset }
  | { name: 'numbers' }
  | { name: 'predictions' }
  | { name: 'docs' }
  | { name: 'import' }
  | { name: 'settings' }
  | { name: 'pc' };

export type RouteName = Route['name'];

const plainRoutes = ['docs', 'predictions', 'numbers', 'import', 'settings', 'pc'] as const;
type PlainName = (typeof plainRoutes)[number];
const isPlain = (word: string): word is PlainName => (plainRoutes as readonly string[]).includes(word);

// An id that is not valid percent-encoding yields null: the caller shows the list.
function decodePiece(piece: string): string | null {
  try {
    return decodeURIComponent(piece);
  } catch {
    return null;
  }
}

function presetOf(query: string): ComposePreset {
  const params = new URLSearchParams(query);
  const preset: ComposePreset = {};
  const type = params.get('type');
  if (type !== null) preset.type = type;
  const role = params.get('role');
  if (role === 'flat' || role === 'special') preset.role = role;
  const number = params.get('number');
  if (number !== null) {
    const n = Number.parseInt(number, 10);
    if (!Number.isNaN(n)) preset.number = n;
  }
  return preset;
}

export function parseRoute(fragment: string): Route {
  const text = fragment.startsWith('#') ? fragment.slice(1) : fragment;
  const q = text.indexOf('?');
  const path = q < 0 ? text : text.slice(0, q);
  const query = q < 0 ? '' : text.slice(q + 1);
  const pieces = path.split('/').filter((p) => p !== '');
  const [first, second] = pieces;
  if (first === 'r' && second !== undefined) {
    const id = decodePiece(second);
    return id === null ? { name: 'list' } : { name: 'detail', id };
  }
  if (first === 'new') return { name: 'compose', preset: presetOf(query) };
  if (first === 'edit' && second !== undefined) {
    const id = decodePiece(second);
    return id === null ? { name: 'list' } : { name: 'compose', id };
  }
  if (first !== undefined && isPlain(first)) return { name: first };
  return { name: 'list' };
}

export function formatRoute(route: Route): string {
  switch (route.name) {
    case 'detail':
      return `#/r/${encodeURIComponent(route.id)}`;
    case 'compose': {
      if (route.id !== undefined) return `#/edit/${encodeURIComponent(route.id)}`;
      const p = route.preset ?? {};
      const params = new URLSearchParams();
      if (p.type !== undefined && p.type !== '') params.set('type', p.type);
      if (p.role !== undefined) params.set('role', p.role);
      // Preset numbers are lottery numbers from 1 up: 0 counts as none.
      if (p.number !== undefined && Number.isFinite(p.number) && p.number !== 0) params.set('number', String(p.number));
      const query = params.toString();
      return query ? `#/new?${query}` : '#/new';
    }
    case 'list':
      return '#/';
    default:
      return isPlain(route.name) ? `#/${route.name}` : '#/';
  }
}

export function tabOfRoute(route: Route): TabKey {
  switch (route.name) {
    case 'numbers':
    case 'predictions':
    case 'docs':
    case 'settings':
      return route.name;
    case 'import':
      return 'settings';
    default:
      return 'list';
  }
}

/** Same screen: the same name, and the same id when either has one. */
export function sameRoute(a: Route, b: Route): boolean {
  if (a.name !== b.name) return false;
  const idA = 'id' in a ? a.id : undefined;
  const idB = 'id' in b ? b.id : undefined;
  return idA === idB;
}

/** What navigation needs of the window; tests hand in a simulated one. */
export interface NavigationHost {
  getHash(): string;
  /** Sets the fragment as a new history entry. */
  pushHash(hash: string): void;
  /** Replaces the current history entry by the fragment. */
  replaceHash(hash: string): void;
  historyLength(): number;
  /**
   * The state of the current history entry. Entries a screen pushes at the
   * same address (its overlay levels) differ from each other only by it.
   */
  getState?(): unknown;
  back(): void;
  setTimeout(fn: () => void, ms: number): unknown;
  subscribe(onChange: () => void): () => void;
}

export const windowNavigation: NavigationHost = {
  getHash: () => window.location.hash,
  pushHash: (hash) => {
    window.location.hash = hash;
  },
  // location.replace with only a new fragment is a same-document navigation:
  // it fires hashchange (history.replaceState would not) and keeps the length.
  replaceHash: (hash) => window.location.replace(hash),
  historyLength: () => window.history.length,
  getState: () => window.history.state,
  back: () => window.history.back(),
  setTimeout: (fn, ms) => window.setTimeout(fn, ms),
  subscribe: (onChange) => {
    window.addEventListener('hashchange', onChange);
    return () => window.removeEventListener('hashchange', onChange);
  },
};

/** How long a history back step may take before the fallback destination is used. */
export const backStepCheckMs = 320;

interface NavigationMemory {
  host: NavigationHost;
  lastMain: Route | null;
  rememberedTab: TabKey;
  startLength: number;
}

let memory: NavigationMemory | null = null;

function mem(): NavigationMemory {
  memory ??= {
    host: windowNavigation,
    lastMain: null,
    rememberedTab: 'list',
    startLength: windowNavigation.historyLength(),
  };
  return memory;
}

/**
 * Starts the run's navigation memory afresh (nothing remembered, history length
 * taken now). Start-up may call it; tests call it with a simulated host.
 */
export function startNavigation(host: NavigationHost = windowNavigation): void {
  memory = { host, lastMain: null, rememberedTab: 'list', startLength: host.historyLength() };
  leaveGuard = null;
}

export function currentRoute(): Route {
  return parseRoute(mem().host.getHash());
}

/** The tab of the last main route left by `navigate` (`list` at start). */
export function rememberedTab(): TabKey {
  return mem().rememberedTab;
}

export function lastMainRoute(): Route | null {
  return mem().lastMain;
}

export function navigate(route: Route, replace = false): void {
  const m = mem();
  const target = formatRoute(route);
  const here = m.host.getHash();
  if (target === here) return;
  const leaving = parseRoute(here);
  if (leaving.name !== 'detail' && leaving.name !== 'compose') {
    m.lastMain = leaving;
    m.rememberedTab = tabOfRoute(leaving);
  }
  if (replace) m.host.replaceHash(target);
  else m.host.pushHash(target);
}

export function goBack(target?: Route): void {
  const m = mem();
  let destination: Route = target ?? m.lastMain ?? { name: 'list' };
  if (sameRoute(destination, currentRoute())) destination = { name: 'list' };
  if (m.host.historyLength() <= m.startLength) {
    navigate(destination);
    return;
  }
  const noted = m.host.getHash();
  const notedState = m.host.getState?.();
  m.host.back();
  m.host.setTimeout(() => {
    // The back step did not move (for example the entry before is another page).
    // A step onto another entry at the same address (a closed overlay) did move.
    if (m.host.getHash() === noted && m.host.getState?.() === notedState) navigate(destination);
  }, backStepCheckMs);
}

/** Answers whether leaving the current screen is allowed. */
export type LeaveGuard = () => boolean | Promise<boolean>;

let leaveGuard: LeaveGuard | null = null;

/** Installs the one leave guard, replacing any earlier one; null removes it. */
export function setLeaveGuard(guard: LeaveGuard | null): void {
  leaveGuard = guard;
}

export async function confirmLeave(): Promise<boolean> {
  const guard = leaveGuard;
  if (!guard) return true;
  return await guard();
}

function subscribe(onChange: () => void): () => void {
  return mem().host.subscribe(onChange);
}
const hashSnapshot = () => mem().host.getHash();

let parsedFor: string | null = null;
let parsed: Route = { name: 'list' };

/** The route of the current fragment, re-read on every fragment change. */
export function useRoute(): Route {
  const hash = useSyncExternalStore(subscribe, hashSnapshot, () => '');
  if (hash !== parsedFor) {
    parsedFor = hash;
    parsed = parseRoute(hash);
  }
  return parsed;
}
