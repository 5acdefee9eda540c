// Sending one backup request: the address must be https, up to three
// attempts of at most 10 s each, a pause of 250 ms × attempts made after each
// one that threw; any response ends the loop unchanged (an error status is
// never retried). When every attempt threw, the last error is raised.
import { backupConstants, backupPause } from '../core/backup';
import type { BackupRequest, BackupResponse, Transport } from './transport';

export type Sleep = (ms: number) => Promise<void>;

export const realSleep: Sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export const kNotHttps = '备份主地址必须使用 HTTPS';

export async function sendBackupRequest(
  request: Omit<BackupRequest, 'timeoutMs'>,
  transport: Transport,
  sleep: Sleep,
): Promise<BackupResponse> {
  if (!/^https:\/\//i.test(request.url)) throw new Error(kNotHttps);
  const { attempts, attemptTimeoutMs } = backupConstants();
  let last: unknown = null;
  for (let made = 0; made < attempts;) {
    try {
      return await transport({ ...request, timeoutMs: attemptTimeoutMs });
    } catch (e) {
      last = e;
      made++;
      if (made < attempts) await sleep(backupPause(made));
    }
  }
  throw last instanceof Error ? last : new Error(String(last));
}
