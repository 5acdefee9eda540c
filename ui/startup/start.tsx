// From the loaded document to the first screen: appearance, title, the storage
// probe (or the storage error screen), the day-precision repair, seeding, the
// frame, the back button and the after-frame duties.
//
//   await startInterface(defaultStartupParts());
//
// The four slots are filled by the pieces that own them; an empty slot does
// nothing and the sequence is otherwise the same.
import type { ReactNode } from 'react';
import { flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';
import { appInfo } from '../platform/app_info';
import { localKeys } from '../platform/local_keys';
import { activeStore } from '../store/active';
import type { RecordStore } from '../store/types';
import { probeStorage, type ProbeAnswer } from './probe';
import { repairDayPrecision } from './repair';
import { StorageErrorScreen } from './StorageErrorScreen';
import { StoreNotice } from './StoreNotice';
import { StorageWaiting } from './StorageWaiting';
import { isHostPresent } from '../platform/host';
import { markStartup } from './marks';

export const kDemoThemeKey = 'kq-almanac.visual.d66';

export interface StartupParts {
  /** Appearance slot, step 1: apply the saved appearance. */
  applyAppearance?: () => void;
  /** Appearance slot, step 2 (demonstration builds only): switch to the hand-drawn theme once. */
  demoThemeReset?: () => void;
  /** Seeding slot: the build's seeding rules, awaited in order. */
  seeding?: (() => Promise<unknown> | unknown)[];
  /** The application frame inside the dialog service. */
  frame: () => ReactNode;
  installBackButton?: () => void;
  /** After-the-frame slot (the start-up backup schedule). */
  afterFrame?: () => void;
  store?: () => RecordStore;
  doc?: Document;
  /** What "重试" does on the storage error screen. */
  retry?: () => void;
}

export type StartupOutcome = ProbeAnswer & { repaired?: number };

export async function startInterface(parts: StartupParts): Promise<StartupOutcome> {
  const doc = parts.doc ?? document;
  const store = parts.store ?? activeStore;

  parts.applyAppearance?.();
  if (appInfo.demo && parts.demoThemeReset) {
    // The theme reset is a nicety: any failure, reading the marker included,
    // leaves start-up going on without it.
    try {
      if (localKeys.get(kDemoThemeKey) === null) {
        parts.demoThemeReset();
        localKeys.set(kDemoThemeKey, '1');
      }
    } catch {
      /* ignored */
    }
  }
  doc.title = appInfo.name;

  const rootElement = doc.getElementById('root');
  if (!rootElement) throw new Error('找不到 #root');
  const root = createRoot(rootElement);

  // Reading a large store file blocks the page for seconds: paint the waiting
  // card first, inside the host, where that file is read.
  if (isHostPresent()) flushSync(() => root.render(<StorageWaiting />));
  const probe = await probeStorage(store);
  if (!probe.ok) {
    flushSync(() =>
      root.render(<StorageErrorScreen detail={probe.detail} newerProgram={probe.newerProgram} onRetry={parts.retry} />),
    );
    return probe;
  }

  let repaired = 0;
  try {
    repaired = await repairDayPrecision(store());
  } catch {
    // An unrepaired time still shows; the repair runs again at the next start.
  }

  for (const step of parts.seeding ?? []) {
    try {
      await step();
    } catch (e) {
      // Seeding reports its own trouble; a throw here must not leave the window blank.
      console.error(e);
    }
  }

  flushSync(() =>
    root.render(
      <>
        {parts.frame()}
        <StoreNotice />
      </>,
    ),
  );
  markStartup('veydra:frame');
  parts.installBackButton?.();
  parts.afterFrame?.();
  return { ok: true, repaired };
}
