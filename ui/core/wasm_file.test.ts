// The core's binary as a file of its own: served over HTTP with the right type
// (compiled while streaming), with another type (compiled from its bytes), read
// from disk, and the ways it can fail, each naming the file.
import { createServer, type Server } from 'node:http';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { CoreLoadError, startCore, type CoreModule } from './index';

const binary = readFileSync(new URL('./wasm/veydra_core.wasm', import.meta.url));
let server: Server;
let origin: string;
let folder: string;

beforeAll(async () => {
  folder = mkdtempSync(join(tmpdir(), 'veydra-wasm-file-'));
  server = createServer((req, res) => {
    const path = new URL(req.url ?? '/', 'http://x').pathname;
    if (path === '/wasm-typed.wasm') res.writeHead(200, { 'content-type': 'application/wasm' }).end(binary);
    else if (path === '/html-typed.wasm') res.writeHead(200, { 'content-type': 'text/html' }).end(binary);
    else if (path === '/untyped.wasm') res.writeHead(200).end(binary);
    else if (path === '/not-wasm.wasm') res.writeHead(200, { 'content-type': 'application/wasm' }).end('<!doctype html>');
    else if (path === '/forbidden.wasm') res.writeHead(403).end();
    else if (path === '/cut.wasm') {
      // The connection ends halfway through the promised bytes.
      res.writeHead(200, { 'content-type': 'application/octet-stream', 'content-length': binary.length });
      res.write(binary.subarray(0, binary.length >> 1), () => res.destroy());
    } else res.writeHead(404).end();
  });
  await new Promise<void>((done) => server.listen(0, '127.0.0.1', done));
  const address = server.address();
  origin = `http://127.0.0.1:${typeof address === 'object' && address ? address.port : 0}`;
});

afterAll(async () => {
  await new Promise((done) => server.close(done));
  rmSync(folder, { recursive: true, force: true });
});

afterEach(() => vi.restoreAllMocks());

function answers(core: CoreModule): unknown {
  return JSON.parse(core.call('parseShu', JSON.stringify({ value: ' 12 ' })));
}

describe('a binary that loads', () => {
  it.each([
    { served: 'application/wasm', path: '/wasm-typed.wasm', streamed: true },
    { served: 'text/html', path: '/html-typed.wasm', streamed: false },
    { served: 'no type', path: '/untyped.wasm', streamed: false },
  ])('over HTTP with $served is compiled (streaming: $streamed) and answers', async ({ path, streamed }) => {
    const streaming = vi.spyOn(WebAssembly, 'instantiateStreaming');
    const core = await startCore(new URL(path, origin));
    expect(answers(core)).toEqual({ ok: true, value: 12 });
    expect(streaming).toHaveBeenCalledTimes(streamed ? 1 : 0);
  });

  it('from disk answers', async () => {
    const file = join(folder, 'copy.wasm');
    writeFileSync(file, binary);
    expect(answers(await startCore(pathToFileURL(file)))).toEqual({ ok: true, value: 12 });
  });
});

describe('a binary that does not load', () => {
  const refusedPort = async () => {
    // A port that was just free: nothing listens there any more.
    const s = createServer();
    await new Promise<void>((done) => s.listen(0, '127.0.0.1', done));
    const address = s.address();
    await new Promise((done) => s.close(done));
    return `http://127.0.0.1:${typeof address === 'object' && address ? address.port : 0}`;
  };

  it.each([
    { what: 'missing on the server', at: () => new URL('/gone.wasm', origin), cause: /was answered with status 404/ },
    { what: 'refused by the server', at: () => new URL('/forbidden.wasm', origin), cause: /was answered with status 403/ },
    { what: 'not a module', at: () => new URL('/not-wasm.wasm', origin), cause: /did not compile/ },
    { what: 'cut off while read', at: () => new URL('/cut.wasm', origin), cause: /could not be read|did not compile/ },
    { what: 'missing on disk', at: () => pathToFileURL(join(folder, 'absent.wasm')), cause: /could not be read \(.*ENOENT/ },
  ])('$what rejects with the file and the cause', async ({ at, cause }) => {
    const file = at();
    const error = await startCore(file).catch((e: unknown) => e);
    expect(error).toBeInstanceOf(CoreLoadError);
    expect((error as CoreLoadError).file).toBe(file.href);
    expect((error as Error).message).toContain(file.href);
    expect((error as Error).message).toMatch(cause);
  });

  it('on a port where nothing listens rejects as not fetched', async () => {
    const file = new URL('/veydra_core.wasm', await refusedPort());
    await expect(startCore(file)).rejects.toThrow(`the core's WebAssembly file ${file.href} could not be fetched`);
  });
});
