// Backup rules from the core: the service addresses, the request id, the
// stored state and how it is laid over, the schedule, the retry pauses and the
// message forms. The client in ui/backup waits and sends; it decides nothing
// the core can decide.
import { callCore } from './index';

export interface BackupState {
  lastSuccessAt: string | null;
  lastAttemptAt: string | null;
  lastError: string | null;
  lastName: string | null;
  successCount: number;
}

/** The members a store changes; a member set to null is cleared. */
export type BackupStatePatch = Partial<BackupState>;

export interface BackupConstants {
  intervalMs: number;
  retryGuardMs: number;
  startupDelayMs: number;
  attempts: number;
  attemptTimeoutMs: number;
  responseTextLength: number;
  storedErrorLength: number;
  reasonLength: number;
}

export type AddressAnswer = { ok: true; url: string } | { ok: false; error: string };

/** The https address of `path` below the endpoint; with a token, `?token=…`. */
export const backupAddress = (endpoint: string, path: string, token?: string): AddressAnswer =>
  callCore('backupAddress', token === undefined ? { endpoint, path } : { endpoint, path, token });

export const backupVersionSegment = (version: string): string => callCore('backupVersionSegment', { version });
export const backupPlatformSegment = (phoneApp: boolean): string => callCore('backupPlatformSegment', { phoneApp });

/** 32 hex digits of `secure`, or the time-and-random fallback when it is null. */
export const backupRequestId = (secure: number[] | null, now: number, fallback: number[]): string =>
  callCore('backupRequestId', { secure, now, fallback });

export const backupStateKey = (version: string): string => callCore('backupStateKey', { version });

/** The stored text (null: nothing stored) read over the defaults; never fails. */
export const readBackupState = (text: string | null): BackupState => callCore('readBackupState', { text });

/** The state and the text to store after laying `patch` over the stored `text`. */
export const layOverBackupState = (text: string | null, patch: BackupStatePatch): { state: BackupState; text: string } =>
  callCore('layOverBackupState', { text, patch });

export const backupAttemptPatch = (now: number): BackupStatePatch => callCore('backupAttemptPatch', { now });
export const backupSuccessPatch = (state: BackupState, now: number, name: string | null): BackupStatePatch =>
  callCore('backupSuccessPatch', { state, now, name });
export const backupFailure = (message: string): { patch: BackupStatePatch; reason: string } =>
  callCore('backupFailure', { message });

export const backupHttpError = (status: number, text: string): string => callCore('backupHttpError', { status, text });
export const backupUploadedName = (text: string): string | null => callCore('backupUploadedName', { text });

export const backupDue = (state: BackupState, now: number): boolean => callCore('backupDue', { state, now });
export const backupDecision = (state: BackupState, now: number, force: boolean): { run: true } | { run: false; reason: string } =>
  callCore('backupDecision', { state, now, force });
export const backupPause = (attemptsMade: number): number => callCore('backupPause', { attemptsMade });
export const backupNextDue = (state: BackupState): string | null => callCore('backupNextDue', { state });
/** The settings screen's "自动备份" text: not configured, never, failed, or 上次 … · 下次 …. */
export const backupStatusLabel = (state: BackupState, configured: boolean, demo: boolean): string =>
  callCore('backupStatusLabel', { state, configured, demo });

let constants: BackupConstants | null = null;
export const backupConstants = (): BackupConstants => (constants ??= callCore<BackupConstants>('backupConstants'));
