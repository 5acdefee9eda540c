// The service's file and lock interface below ./api. Every request carries
// the passphrase in X-Edit-Token (after signing in, the session token the
// service gave for it) and, once there is one, the holder id in X-Holder;
// neither ever goes into an address. Answers are read as
// JSON (an unreadable body counts as {}), and a non-2xx status becomes an
// ApiError with the body's `error` text, or "请求失败（{status}）".
//
//   const api = createApi({ token: () => token, holder: () => holder });
//   await api.openFile('notes') → { etag, content, lock }
//   await api.takeLock('notes')  → throws ApiError with status 409 when another holder has it
//
// The one exception is the release sent while the page is being left, a
// beacon that cannot carry headers: it sends both in its body, still only to ./api.

export class ApiError extends Error {
  constructor(
    message: string,
    readonly status: number,
  ) {
    super(message);
  }
}

export interface FileAnswer {
  etag: string;
  content: unknown;
  lock: { holder: string } | null;
}

export type Fetch = (url: string, init: RequestInit) => Promise<Response>;

export interface ApiOptions {
  token: () => string;
  holder: () => string;
  base?: string;
  fetch?: Fetch;
  /** navigator.sendBeacon by default */
  beacon?: (url: string, body: string) => boolean;
}

// Header values travel as bytes; fetch takes only characters up to U+00FF,
// so a Chinese name or passphrase is sent as its UTF-8 bytes, one per character.
export const headerValue = (text: string): string => String.fromCharCode(...new TextEncoder().encode(text));

export const UNREACHABLE = '网络不通或服务器没有回应';

/** The body of an answer as JSON, or throws the answer's error. */
export function readAnswer(status: number, text: string): Record<string, unknown> {
  let body: unknown;
  try {
    body = text ? JSON.parse(text) : {};
  } catch {
    body = {};
  }
  const object = typeof body === 'object' && body !== null && !Array.isArray(body) ? (body as Record<string, unknown>) : {};
  if (status >= 200 && status < 300) return object;
  const error = typeof object.error === 'string' && object.error ? object.error : `请求失败（${status}）`;
  throw new ApiError(error, status);
}

export function createApi(options: ApiOptions) {
  const base = options.base ?? './api';
  const doFetch: Fetch = options.fetch ?? ((url, init) => fetch(url, init));
  const file = (name: string) => `${base}/files/${encodeURIComponent(name)}`;

  const headers = (withBody: boolean): Record<string, string> => {
    const h: Record<string, string> = { 'X-Edit-Token': headerValue(options.token()) };
    const holder = options.holder();
    if (holder) h['X-Holder'] = headerValue(holder);
    if (withBody) h['Content-Type'] = 'application/json';
    return h;
  };

  async function call(method: string, url: string, body?: unknown): Promise<Record<string, unknown>> {
    let response: Response;
    try {
      response = await doFetch(url, {
        method,
        headers: headers(body !== undefined),
        body: body === undefined ? undefined : JSON.stringify(body),
        cache: 'no-store',
        credentials: 'omit',
      });
    } catch {
      throw new ApiError(UNREACHABLE, 0);
    }
    return readAnswer(response.status, await response.text().catch(() => ''));
  }

  return {
    /** Signing in: trades the passphrase (as the current token) for a session token. */
    openSession: async (): Promise<string> => {
      const body = await call('POST', `${base}/session`);
      if (typeof body.token !== 'string' || !body.token) throw new ApiError('服务器没有给出登录凭据', 0);
      return body.token;
    },
    listFiles: () => call('GET', `${base}/files`),
    openFile: async (name: string): Promise<FileAnswer> => {
      const body = await call('GET', file(name));
      const lock = body.lock as FileAnswer['lock'];
      return { etag: String(body.etag ?? ''), content: body.content, lock: lock && typeof lock === 'object' ? lock : null };
    },
    takeLock: (name: string) => call('POST', `${file(name)}/lock`, { holder: options.holder() }),
    releaseLock: (name: string) => call('DELETE', `${file(name)}/lock`),
    saveFile: async (name: string, content: unknown, etag: string): Promise<string> => {
      const body = await call('PUT', file(name), { content, etag, holder: options.holder() });
      return String(body.etag ?? '');
    },
    createFile: (name: string, content?: unknown) =>
      call('POST', `${base}/files`, content === undefined ? { name } : { name, content }),
    deleteFile: (name: string) => call('DELETE', file(name)),
    /**
     * A release that the browser still sends while the page goes away: a
     * beacon, with the passphrase and holder in its body. Chromium drops a
     * keepalive fetch with headers of its own during unloading now and then;
     * a beacon carries none and arrives.
     */
    releaseOnLeave: (name: string): void => {
      const body = JSON.stringify({ token: options.token(), holder: options.holder() });
      const url = `${file(name)}/lock/release`;
      if (options.beacon ? options.beacon(url, body) : navigator.sendBeacon?.(url, body)) return;
      doFetch(url, { method: 'POST', body, keepalive: true }).catch(() => undefined);
    },
  };
}

export type EditorApi = ReturnType<typeof createApi>;
