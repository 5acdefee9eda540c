// One HTTP request of the backup client, with its time limit: through the
// host's HTTP client on the desktop (its allow-list decides what may be
// reached), through fetch elsewhere. A response of any status is an answer;
// no connection, a name or TLS failure and the time limit throw.
import { invokeHost, isHostPresent } from '../platform';

export interface BackupRequest {
  method: 'GET' | 'POST';
  url: string;
  headers: Record<string, string>;
  body?: string;
  timeoutMs: number;
}

export interface BackupResponse {
  status: number;
  text: string;
}

export type Transport = (request: BackupRequest) => Promise<BackupResponse>;

let requestNumber = 0;

const hostTransport: Transport = async (request) => {
  const answer = (await invokeHost('http_request', {
    id: `backup-${Date.now().toString(36)}-${++requestNumber}`,
    method: request.method,
    url: request.url,
    headers: request.headers,
    body: request.body,
    timeoutMs: request.timeoutMs,
  })) as { status?: unknown; body?: unknown };
  return { status: Number(answer?.status ?? 0), text: typeof answer?.body === 'string' ? answer.body : '' };
};

const fetchTransport: Transport = async (request) => {
  const controller = new AbortController();
  const timer = setTimeout(() => controller.abort(), request.timeoutMs);
  try {
    const response = await fetch(request.url, {
      method: request.method,
      headers: request.headers,
      body: request.body,
      signal: controller.signal,
      // The key travels in the address of latest; no referrer may carry it on.
      referrerPolicy: 'no-referrer',
      credentials: 'omit',
      cache: 'no-store',
    });
    return { status: response.status, text: await response.text() };
  } catch (e) {
    if (controller.signal.aborted) throw new Error(`请求超时（${request.timeoutMs} 毫秒）`, { cause: e });
    throw e instanceof Error ? e : new Error(String(e));
  } finally {
    clearTimeout(timer);
  }
};

/** The transport of this platform. */
export const platformTransport: Transport = (request) => (isHostPresent() ? hostTransport(request) : fetchTransport(request));
