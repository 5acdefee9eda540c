import { describe, expect, it } from 'vitest';
import { ApiError, createApi, headerValue, readAnswer, UNREACHABLE } from './api';

describe('readAnswer', () => {
  it.each([
    { note: 'a JSON object', status: 200, text: '{"etag":"e1"}', body: { etag: 'e1' } },
    { note: 'an empty body', status: 200, text: '', body: {} },
    { note: 'a body that is not JSON', status: 201, text: 'created', body: {} },
    { note: 'a JSON list', status: 200, text: '[1,2]', body: {} },
  ])('2xx with $note gives $body', ({ status, text, body }) => {
    expect(readAnswer(status, text)).toEqual(body);
  });

  it.each([
    {
      note: "409 with the service's text",
      status: 409,
      text: '{"error":"文件已被别人改过，请刷新后再改"}',
      message: '文件已被别人改过，请刷新后再改',
    },
    {
      note: '500 with a JSON error',
      status: 500,
      text: '{"error":"服务器存储出错，请稍后再试"}',
      message: '服务器存储出错，请稍后再试',
    },
    { note: '500 with a body that is not JSON', status: 500, text: '<html>Internal</html>', message: '请求失败（500）' },
    { note: '401 without a body', status: 401, text: '', message: '请求失败（401）' },
    { note: '404 whose error is not a text', status: 404, text: '{"error":{"x":1}}', message: '请求失败（404）' },
    { note: '502 with an empty error', status: 502, text: '{"error":""}', message: '请求失败（502）' },
  ])('$note', ({ status, text, message }) => {
    let thrown: unknown;
    try {
      readAnswer(status, text);
    } catch (e) {
      thrown = e;
    }
    expect(thrown).toBeInstanceOf(ApiError);
    expect([(thrown as ApiError).message, (thrown as ApiError).status]).toEqual([message, status]);
  });
});

describe('headerValue', () => {
  it('sends a Chinese name as its UTF-8 bytes', () => {
    expect([...headerValue('张#1')].map((c) => c.charCodeAt(0))).toEqual([0xe5, 0xbc, 0xa0, 0x23, 0x31]);
    expect(headerValue('plain-ascii')).toBe('plain-ascii');
  });
});

describe('createApi', () => {
  interface Sent {
    url: string;
    init: RequestInit;
  }
  const recording = (status = 200, text = '{}') => {
    const sent: Sent[] = [];
    const api = createApi({
      token: () => 'secret pass',
      holder: () => '张三#1a2b',
      fetch: async (url, init) => {
        sent.push({ url, init });
        return new Response(text, { status });
      },
    });
    return { api, sent };
  };

  it.each([
    {
      op: 'openSession',
      call: (a: ReturnType<typeof createApi>) => a.openSession().catch(() => ''),
      method: 'POST',
      url: './api/session',
      body: undefined,
    },
    {
      op: 'listFiles',
      call: (a: ReturnType<typeof createApi>) => a.listFiles(),
      method: 'GET',
      url: './api/files',
      body: undefined,
    },
    {
      op: 'openFile',
      call: (a: ReturnType<typeof createApi>) => a.openFile('a-b_1'),
      method: 'GET',
      url: './api/files/a-b_1',
      body: undefined,
    },
    {
      op: 'takeLock',
      call: (a: ReturnType<typeof createApi>) => a.takeLock('n'),
      method: 'POST',
      url: './api/files/n/lock',
      body: { holder: '张三#1a2b' },
    },
    {
      op: 'releaseLock',
      call: (a: ReturnType<typeof createApi>) => a.releaseLock('n'),
      method: 'DELETE',
      url: './api/files/n/lock',
      body: undefined,
    },
    {
      op: 'saveFile',
      call: (a: ReturnType<typeof createApi>) => a.saveFile('n', { records: [] }, 'e1'),
      method: 'PUT',
      url: './api/files/n',
      body: { content: { records: [] }, etag: 'e1', holder: '张三#1a2b' },
    },
    {
      op: 'createFile',
      call: (a: ReturnType<typeof createApi>) => a.createFile('n'),
      method: 'POST',
      url: './api/files',
      body: { name: 'n' },
    },
    {
      op: 'deleteFile',
      call: (a: ReturnType<typeof createApi>) => a.deleteFile('a b/c'),
      method: 'DELETE',
      url: './api/files/a%20b%2Fc',
      body: undefined,
    },
  ])('$op sends $method $url with the passphrase in a header only', async ({ call, method, url, body }) => {
    const { api, sent } = recording();
    await call(api);
    expect(sent).toHaveLength(1);
    const { init } = sent[0];
    expect([init.method, sent[0].url]).toEqual([method, url]);
    expect(sent[0].url).not.toContain('secret');
    const headers = init.headers as Record<string, string>;
    expect(headers['X-Edit-Token']).toBe('secret pass');
    expect(headers['X-Holder']).toBe(headerValue('张三#1a2b'));
    expect(headers['Content-Type']).toBe(body === undefined ? undefined : 'application/json');
    expect(init.body === undefined ? undefined : JSON.parse(init.body as string)).toEqual(body);
  });

  it('sends no holder header before there is a holder id', async () => {
    const sent: RequestInit[] = [];
    const api = createApi({
      token: () => 't',
      holder: () => '',
      fetch: async (_, init) => (sent.push(init), new Response('{}')),
    });
    await api.listFiles();
    expect(Object.keys(sent[0].headers as object)).toEqual(['X-Edit-Token']);
  });

  it('turns a failed connection into an error of its own', async () => {
    const api = createApi({
      token: () => 't',
      holder: () => '',
      fetch: async () => Promise.reject(new TypeError('Failed to fetch')),
    });
    await expect(api.listFiles()).rejects.toMatchObject({ message: UNREACHABLE, status: 0 });
  });

  it('answers the session token the service gives for the passphrase', async () => {
    expect(await recording(200, '{"token":"s1.1.0123456789abcdef.ab","expires_at":"…"}').api.openSession()).toBe(
      's1.1.0123456789abcdef.ab',
    );
    await expect(recording(200, '{}').api.openSession()).rejects.toBeInstanceOf(ApiError);
    await expect(recording(401, '{"error":"口令不对或已失效"}').api.openSession()).rejects.toMatchObject({ status: 401 });
  });

  it('carries the status of a refused lock', async () => {
    const { api } = recording(409, '{"error":"这份文件正在被别人编辑","lock":{"holder":"李四#0000"}}');
    await expect(api.takeLock('n')).rejects.toMatchObject({ status: 409, message: '这份文件正在被别人编辑' });
  });

  it('reads the version and the lock of an opened file', async () => {
    const { api } = recording(200, '{"etag":"e7","lock":{"holder":"李四#0000"},"content":{"records":[]}}');
    expect(await api.openFile('n')).toEqual({ etag: 'e7', lock: { holder: '李四#0000' }, content: { records: [] } });
  });

  it('releases on leaving with a beacon that carries the passphrase in its body, not in its address', async () => {
    const beacons: [string, string][] = [];
    const sent: string[] = [];
    let answer = true;
    const api = createApi({
      token: () => 'secret pass',
      holder: () => '张三#1a2b',
      fetch: async (url) => (sent.push(url), new Response('{}')),
      beacon: (url, body) => (beacons.push([url, body]), answer),
    });
    api.releaseOnLeave('n');
    expect(beacons).toEqual([['./api/files/n/lock/release', '{"token":"secret pass","holder":"张三#1a2b"}']]);
    expect(sent).toEqual([]);
    // A beacon the browser would not queue goes out as a keepalive request instead.
    answer = false;
    api.releaseOnLeave('n');
    await Promise.resolve();
    expect(sent).toEqual(['./api/files/n/lock/release']);
  });
});
