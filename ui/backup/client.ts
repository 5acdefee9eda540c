// The backup client: a weekly upload of the whole data set as an export
// document, a manual run, and the download of the latest stored backup.
//
//   const result = await runBackup({ force: true });
//   result.ok ? result.name : result.reason        // "backup-v1_1_0-pc-…" or "HTTP 503 · busy"
//   const doc = await downloadLatestBackup();       // the parsed export document
import {
  backupAddress,
  backupAttemptPatch,
  backupDecision,
  backupFailure,
  backupHttpError,
  backupPlatformSegment,
  backupRequestId,
  backupSuccessPatch,
  backupUploadedName,
  backupVersionSegment,
} from '../core/backup';
import { appInfo } from '../platform';
import { sendBackupRequest, realSleep, type Sleep } from './request';
import { backupSettings, type BackupSettings } from './settings';
import { loadBackupState, storeBackupState } from './state';
import { platformTransport, type Transport } from './transport';

/** The interface-wide signal after every run that reached the network. */
export const backupSignal = 'kq-almanac:backup';

export const kInProgress = '上一次备份还在进行中';
export const kOffline = '当前离线，下次打开再试';
export const kNoRecords = '还没有记录';
export const kNotConfigured = '当前构建未配置备份口令';

export interface BackupRunResult {
  ok: boolean;
  skipped: boolean;
  reason?: string;
  bytes?: number;
  records?: number;
  name?: string;
}

/** What a run needs from outside; tests replace any of it. */
export interface BackupDeps {
  /** The export document of everything, as of `at`. */
  exportDocument: (at: Date) => Promise<{ records?: unknown }>;
  transport: Transport;
  sleep: Sleep;
  settings: () => BackupSettings | null;
  online: () => boolean;
  phoneApp: () => boolean;
  randomBytes: (n: number) => number[] | null;
  signal: () => void;
}

function secureBytes(n: number): number[] | null {
  const c = (globalThis as { crypto?: Crypto }).crypto;
  if (!c || typeof c.getRandomValues !== 'function') return null;
  return Array.from(c.getRandomValues(new Uint8Array(n)));
}

const defaults: Omit<BackupDeps, 'exportDocument'> = {
  transport: platformTransport,
  sleep: realSleep,
  settings: backupSettings,
  online: () => (globalThis as { navigator?: Navigator }).navigator?.onLine !== false,
  // A packaged phone build installs its native bridge before the page runs.
  phoneApp: () => typeof (globalThis as { __veydraPhone?: unknown }).__veydraPhone === 'object',
  randomBytes: secureBytes,
  signal: () => {
    const target = globalThis as { dispatchEvent?: (e: Event) => boolean };
    if (typeof target.dispatchEvent === 'function' && typeof Event === 'function') target.dispatchEvent(new Event(backupSignal));
  },
};

let exportSource: BackupDeps['exportDocument'] | null = null;

/** Start-up wiring: where runs take their export document from. */
export function setBackupExportSource(source: BackupDeps['exportDocument']): void {
  exportSource = source;
}

function depsOf(overrides: Partial<BackupDeps>): BackupDeps {
  const exportDocument =
    overrides.exportDocument ?? exportSource ?? (() => Promise.reject(new Error('导出功能还没有接入，无法备份')));
  return { ...defaults, ...overrides, exportDocument };
}

function subPath(kind: 'upload' | 'latest', deps: BackupDeps): string {
  return `${kind}/${backupVersionSegment(appInfo.version)}/${backupPlatformSegment(deps.phoneApp())}`;
}

function requestId(deps: BackupDeps, now: number): string {
  const fallback = Array.from({ length: 8 }, () => Math.floor(Math.random() * 256));
  return backupRequestId(deps.randomBytes(16), now, fallback);
}

const messageOf = (e: unknown): string => (e instanceof Error ? e.message : String(e));

let running = false;

/** One backup run; never fails (every outcome is the result). */
export async function runBackup(
  options: { force?: boolean; now?: Date } = {},
  overrides: Partial<BackupDeps> = {},
): Promise<BackupRunResult> {
  if (running) return { ok: false, skipped: true, reason: kInProgress };
  const deps = depsOf(overrides);
  if (!deps.online()) return { ok: false, skipped: true, reason: kOffline };
  const settings = deps.settings();
  // Not configured: nothing is sent and nothing stored.
  if (!settings) return { ok: false, skipped: true, reason: kNotConfigured };
  const t = (options.now ?? new Date()).getTime();
  const before = loadBackupState();
  const decision = backupDecision(before, t, options.force ?? false);
  if (!decision.run) return { ok: false, skipped: true, reason: decision.reason };

  running = true;
  try {
    storeBackupState(backupAttemptPatch(t));
    try {
      const document = await deps.exportDocument(new Date(t));
      const records = Array.isArray(document.records) ? document.records : [];
      if (records.length === 0) return { ok: false, skipped: true, reason: kNoRecords };
      const body = JSON.stringify(document);
      const bytes = new TextEncoder().encode(body).length;
      const address = backupAddress(settings.endpoint, subPath('upload', deps));
      if (!address.ok) throw new Error(address.error);
      const response = await sendBackupRequest(
        {
          method: 'POST',
          url: address.url,
          headers: { 'Content-Type': 'application/json', 'X-Backup-Token': settings.key, 'X-Backup-ID': requestId(deps, t) },
          body,
        },
        deps.transport,
        deps.sleep,
      );
      if (response.status < 200 || response.status > 299) {
        const message = backupHttpError(response.status, response.text);
        storeBackupState({ lastError: message });
        deps.signal();
        return { ok: false, skipped: false, reason: message };
      }
      const name = backupUploadedName(response.text);
      storeBackupState(backupSuccessPatch(before, t, name));
      deps.signal();
      const result: BackupRunResult = { ok: true, skipped: false, bytes, records: records.length };
      if (name !== null) result.name = name;
      return result;
    } catch (e) {
      const failure = backupFailure(messageOf(e));
      storeBackupState(failure.patch);
      deps.signal();
      return { ok: false, skipped: false, reason: failure.reason };
    }
  } finally {
    running = false;
  }
}

/** The latest stored backup, parsed; fails with a message. */
export async function downloadLatestBackup(overrides: Partial<BackupDeps> = {}): Promise<unknown> {
  const deps = depsOf(overrides);
  const settings = deps.settings();
  if (!settings) throw new Error(kNotConfigured);
  const address = backupAddress(settings.endpoint, subPath('latest', deps), settings.key);
  if (!address.ok) throw new Error(address.error);
  const response = await sendBackupRequest({ method: 'GET', url: address.url, headers: {} }, deps.transport, deps.sleep);
  if (response.status < 200 || response.status > 299) throw new Error(backupHttpError(response.status, response.text));
  return JSON.parse(response.text);
}
