// How a file of the service is shown in the side list.
//
//   shortTime('2026-11-17T08:30:12.000Z') == '11-17 08:30'
//   lockBadge({ holder: '张三#1a2b' }, '李四#9f00') == '张三 编辑中'
import { holderName } from './names';

export interface FileLock {
  holder: string;
}

export interface FileEntry {
  name: string;
  records: number;
  updated_at: string;
  lock: FileLock | null;
}

/** Month-day and time of an ISO text: its characters 6 to 16 with "T" as a blank. */
export const shortTime = (iso: string): string => iso.slice(5, 16).replace('T', ' ');

export const heldByOther = (lock: FileLock | null | undefined, holder: string): lock is FileLock =>
  !!lock && typeof lock.holder === 'string' && lock.holder !== holder;

/** The badge of a file another holder is editing, else ''. */
export const lockBadge = (lock: FileLock | null | undefined, holder: string): string =>
  heldByOther(lock, holder) ? `${holderName(lock.holder)} 编辑中` : '';

/** The file list of a list answer, keeping only well-formed entries. */
export function readFileList(body: unknown): FileEntry[] {
  const files = (body as { files?: unknown } | null)?.files;
  if (!Array.isArray(files)) return [];
  return files
    .filter((f): f is Record<string, unknown> => typeof f === 'object' && f !== null && typeof f.name === 'string')
    .map((f) => ({
      name: f.name as string,
      records: typeof f.records === 'number' ? f.records : 0,
      updated_at: typeof f.updated_at === 'string' ? f.updated_at : '',
      lock: typeof f.lock === 'object' && f.lock !== null ? (f.lock as FileLock) : null,
    }));
}
