// A real veydra-backup for the interface's end-to-end tests: a throw-away data
// folder, a self-signed certificate for 127.0.0.1 made now with the openssl
// tool, the service on a free loopback port, and a client that trusts only
// that certificate.
import { execFileSync, spawn, type ChildProcess } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { request } from 'node:https';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const repo = resolve(fileURLToPath(new URL('../..', import.meta.url)));
export const serviceBinary = process.env.VEYDRA_BACKUP_BINARY ?? join(repo, 'build/service/veydra-backup');
export const canRunService = existsSync(serviceBinary) && existsSync('/usr/bin/openssl');

export const testKey = 'elk-owl-00112233445566778899aabbccddeeff';
export const testPassphrase = 'e2e-passphrase';

export interface RunningService {
  port: number;
  origin: string;
  endpoint: string;
  certFile: string;
  dir: string;
  /** GET below the origin, trusting only the test certificate. */
  get(path: string, headers?: Record<string, string>): Promise<{ status: number; text: string }>;
  stop(): Promise<void>;
}

export async function startBackupService(extra: string[] = []): Promise<RunningService> {
  const dir = mkdtempSync(join(tmpdir(), 'veydra-backup-e2e-'));
  const certFile = join(dir, 'cert.pem');
  execFileSync(
    'openssl',
    [
      'req',
      '-x509',
      '-newkey',
      'ec',
      '-pkeyopt',
      'ec_paramgen_curve:prime256v1',
      '-nodes',
      '-days',
      '1',
      '-subj',
      '/CN=127.0.0.1',
      '-addext',
      'subjectAltName=IP:127.0.0.1,DNS:localhost',
      '-keyout',
      join(dir, 'key.pem'),
      '-out',
      certFile,
    ],
    { stdio: 'ignore' },
  );
  const child: ChildProcess = spawn(
    serviceBinary,
    [
      'serve',
      '--data-dir',
      join(dir, 'data'),
      '--listen',
      '127.0.0.1:0',
      '--cert',
      certFile,
      '--key',
      join(dir, 'key.pem'),
      ...extra,
    ],
    {
      env: { ...process.env, VEYDRA_BACKUP_KEY: testKey, VEYDRA_EDIT_PASSPHRASE: testPassphrase },
      stdio: ['ignore', 'ignore', 'pipe'],
    },
  );
  let log = '';
  const port = await new Promise<number>((done, fail) => {
    const timer = setTimeout(() => fail(new Error(`veydra-backup did not start: ${log}`)), 10_000);
    child.stderr!.on('data', (chunk: Buffer) => {
      log += chunk.toString();
      const m = /listening on https:\/\/127\.0\.0\.1:(\d+)\//.exec(log);
      if (m) {
        clearTimeout(timer);
        done(Number(m[1]));
      }
    });
    child.on('exit', () => fail(new Error(`veydra-backup ended: ${log}`)));
  });
  const origin = `https://127.0.0.1:${port}`;
  const ca = readFileSync(certFile);
  return {
    port,
    origin,
    endpoint: `${origin}/kqp-backup`,
    certFile,
    dir,
    get: (path, headers = {}) =>
      new Promise((done, fail) => {
        const req = request(`${origin}${path}`, { ca, headers }, (res) => {
          let text = '';
          res.setEncoding('utf8');
          res.on('data', (c) => (text += c));
          res.on('end', () => done({ status: res.statusCode ?? 0, text }));
        });
        req.on('error', fail);
        req.end();
      }),
    stop: async () => {
      if (child.exitCode === null) {
        const ended = new Promise((r) => child.once('exit', r));
        child.kill('SIGTERM');
        await ended;
      }
      rmSync(dir, { recursive: true, force: true });
    },
  };
}

/** Polls `check` until it answers something truthy, or fails after `ms`. */
export async function eventually<T>(check: () => Promise<T | null | undefined | false>, ms = 20_000): Promise<T> {
  const end = Date.now() + ms;
  let last: unknown;
  while (Date.now() < end) {
    try {
      const v = await check();
      if (v) return v;
    } catch (e) {
      last = e;
    }
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`gave up waiting${last ? `: ${String(last)}` : ''}`);
}
