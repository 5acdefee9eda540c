// Stand-ins for the seeding tests: a key store that can be missing, unreadable
// or refusing, record back-ends that outlive a "start" the way real storage
// does, and a store wrapper that counts or refuses writes.
import { IDBFactory } from 'fake-indexeddb';
import type { SeedingBuild } from '../core/datasets';
import type { LocalKeyStore } from '../platform';
import { createPredictionStore } from '../predictions';
import { resetActiveStore } from '../store/active';
import { BrowserRecordStore } from '../store/browser_store';
import { DesktopRecordStore } from '../store/desktop_store';
import { MemoryRecordStore } from '../store/memory_store';
import { FakeHost } from '../store/testing/fake_host';
import type { RecordStore } from '../store/types';
import { seedingContext, type SeedingContext } from './context';

export const formalBuild: SeedingBuild = { demo: false, seedDemoData: true, builtinData: true };
export const demoBuildWithoutData: SeedingBuild = { demo: true, seedDemoData: true, builtinData: false };

/** Keys in a table; `refuse` makes every write throw, `unreadable` every read. */
export class TestKeys implements LocalKeyStore {
  readonly values = new Map<string, string>();
  refuse = false;
  unreadable = false;
  get(key: string): string | null {
    if (this.unreadable) throw new Error('SecurityError: storage is disabled');
    return this.values.get(key) ?? null;
  }
  set(key: string, value: string): void {
    if (this.refuse) throw new Error('QuotaExceededError');
    this.values.set(key, value);
  }
  remove(key: string): void {
    this.values.delete(key);
  }
}

/** Writes seen by a wrapped store; `refuse` makes replace-all fail. */
export interface WriteLog {
  writes: string[];
  refuseReplace: boolean;
}

function watched(store: RecordStore, log: WriteLog): RecordStore {
  return new Proxy(store, {
    get(target, name, receiver) {
      const value = Reflect.get(target, name, receiver);
      if (typeof value !== 'function') return value;
      return (...args: unknown[]) => {
        if (name === 'put' || name === 'putMany' || name === 'replaceAll' || name === 'putTags') {
          log.writes.push(String(name));
          if (name === 'replaceAll' && log.refuseReplace)
            return Promise.reject(new Error('写入数据文件失败：No space left on device (os error 28)'));
        }
        return value.apply(target, args);
      };
    },
  });
}

export interface BackEnd {
  name: string;
  /** Storage that outlives a start; each call of the answer opens it for one start. */
  medium: () => () => RecordStore;
}

export const backEnds: BackEnd[] = [
  {
    name: 'memory',
    medium: () => {
      const store = new MemoryRecordStore();
      return () => store;
    },
  },
  {
    name: 'browser',
    medium: () => {
      const factory = new IDBFactory();
      return () => new BrowserRecordStore(factory, 'kq-almanac', 'kq-almanac');
    },
  },
  {
    name: 'desktop',
    medium: () => {
      new FakeHost().install();
      return () => new DesktopRecordStore();
    },
  },
];

/** One installation: its storage and keys, started as often as a test likes. */
export class Installation {
  readonly keys = new TestKeys();
  readonly log: WriteLog = { writes: [], refuseReplace: false };
  private readonly open: () => RecordStore;
  store!: RecordStore;

  constructor(
    backEnd: BackEnd,
    readonly keyOf: (key: string) => string = (k) => k,
  ) {
    this.open = backEnd.medium();
    this.begin();
  }

  /** A new run over the same storage: a fresh store object and prediction store. */
  begin(): SeedingContext {
    this.store = watched(this.open(), this.log);
    resetActiveStore(this.store);
    return this.context();
  }

  context(build: SeedingBuild = formalBuild, extra: Partial<SeedingContext> = {}): SeedingContext {
    return seedingContext({
      build,
      keys: this.keys,
      keyOf: this.keyOf,
      predictions: createPredictionStore({ keys: this.keys, keyOf: this.keyOf }),
      now: () => Date.parse('2026-12-08T09:00:00.000Z'),
      search: () => '',
      doc: () => null,
      ...extra,
    });
  }
}
