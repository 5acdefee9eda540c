// Whether the record store opens, within five seconds. On the desktop this is
// the first load of the store file; the same load serves the screens later.
import { storeTransfer, storeTransferMoving } from '../platform/store_transfer';
import { activeStore, hasBrowserDatabase } from '../store/active';
import { StoreLoadError } from '../store/desktop_store';
import type { RecordStore } from '../store/types';
import { markStartup } from './marks';

export const kProbeLimitMs = 5000;

export type ProbeAnswer = { ok: true } | { ok: false; detail: string; newerProgram?: boolean };

function messageOf(e: unknown): string {
  if (e instanceof Error) return e.message;
  if (e && typeof e === 'object' && typeof (e as { message?: unknown }).message === 'string')
    return (e as { message: string }).message;
  // Host error texts can arrive as bare strings.
  return String(e);
}

export async function probeStorage(store: () => RecordStore = activeStore, limitMs = kProbeLimitMs): Promise<ProbeAnswer> {
  // First on every platform; the host's web view always has one.
  if (!hasBrowserDatabase()) return { ok: false, detail: '浏览器没有 IndexedDB' };
  let timer: ReturnType<typeof setTimeout> | undefined;
  const s = store();
  const late = new Promise<never>((_, reject) => {
    // A store whose storage has answered is not "not answering": a large
    // file is still being read in the page, with the waiting card shown. Nor
    // is one whose file is still arriving from the host: the limit then
    // counts from the last bytes, so a transfer that stops still ends here.
    const check = () => {
      if (s.answered?.()) return;
      const t = storeTransfer();
      if (t && storeTransferMoving(limitMs)) {
        timer = setTimeout(check, Math.max(1, limitMs - (performance.now() - t.lastActivityMs)));
        return;
      }
      reject(new Error('打开本地存储超时'));
    };
    timer = setTimeout(check, limitMs);
  });
  try {
    // The same load as `all`; a store that can be opened hands out no copy of its rows for it.
    await Promise.race([s.open ? s.open() : s.all(), late]);
    markStartup('veydra:store-ready');
    return { ok: true };
  } catch (e) {
    // A slow load goes on in the background; the error screen stays.
    if (e instanceof StoreLoadError && e.reason === 'newer') return { ok: false, detail: e.message, newerProgram: true };
    return { ok: false, detail: messageOf(e) };
  } finally {
    clearTimeout(timer);
  }
}
