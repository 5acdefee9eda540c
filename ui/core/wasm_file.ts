// Fetches and compiles the core's WebAssembly binary, the file the build puts
// beside the interface's script. Streaming compiles while the bytes arrive and
// needs the application/wasm type; a server that sends another type gets the
// bytes compiled whole. Under Node (the tests) the file is read from disk.
//
//   const { instance, module } = await instantiateWasmFile(new URL('./x.wasm', import.meta.url), imports);

/** The binary could not be had or compiled; the message names the file and the cause. */
export class CoreLoadError extends Error {
  constructor(
    readonly file: string,
    cause: string,
  ) {
    super(`the core's WebAssembly file ${file} ${cause}`);
    this.name = 'CoreLoadError';
  }
}

function messageOf(e: unknown): string {
  return e instanceof Error ? e.message : String(e);
}

async function readLocal(file: URL): Promise<Uint8Array<ArrayBuffer>> {
  // Looked up at run time, so the browser build carries no Node import.
  const node = (globalThis as { process?: Pick<NodeJS.Process, 'getBuiltinModule'> }).process;
  const fs = node?.getBuiltinModule?.('node:fs/promises');
  const url = node?.getBuiltinModule?.('node:url');
  if (!fs || !url) throw new CoreLoadError(file.href, 'is a local file and this environment cannot read one');
  try {
    const data = await fs.readFile(url.fileURLToPath(file));
    return new Uint8Array(data.buffer as ArrayBuffer, data.byteOffset, data.byteLength);
  } catch (e) {
    throw new CoreLoadError(file.href, `could not be read (${messageOf(e)})`);
  }
}

async function fetched(file: URL): Promise<Response> {
  let response: Response;
  try {
    response = await fetch(file, { credentials: 'same-origin' });
  } catch (e) {
    // A refused request (a content policy, a blocked scheme) arrives as a bare TypeError.
    throw new CoreLoadError(file.href, `could not be fetched (${messageOf(e)})`);
  }
  if (!response.ok) throw new CoreLoadError(file.href, `was answered with status ${response.status}`);
  return response;
}

function isWasmType(response: Response): boolean {
  const type = response.headers.get('content-type') ?? '';
  return type.split(';')[0].trim().toLowerCase() === 'application/wasm';
}

export async function instantiateWasmFile(
  file: URL,
  imports: WebAssembly.Imports,
): Promise<WebAssembly.WebAssemblyInstantiatedSource> {
  let compiling: Promise<WebAssembly.WebAssemblyInstantiatedSource>;
  if (file.protocol === 'file:') compiling = WebAssembly.instantiate(await readLocal(file), imports);
  else {
    const response = await fetched(file);
    if (isWasmType(response) && typeof WebAssembly.instantiateStreaming === 'function')
      compiling = WebAssembly.instantiateStreaming(response, imports);
    else {
      let bytes: ArrayBuffer;
      try {
        bytes = await response.arrayBuffer();
      } catch (e) {
        throw new CoreLoadError(file.href, `could not be read (${messageOf(e)})`);
      }
      compiling = WebAssembly.instantiate(bytes, imports);
    }
  }
  try {
    return await compiling;
  } catch (e) {
    throw new CoreLoadError(file.href, `did not compile (${messageOf(e)})`);
  }
}
