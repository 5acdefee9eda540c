// One typed function per host command, over the bridge's `invokeHost`. Callers
// use these instead of command names; what the host answers is read here into
// the type each function promises.
//
//   const text = await loadStore();                 // the store file's text, or null when there is none
//   await saveStore(text);                          // resolves when store.json was replaced
//   const path = await saveDialog({ defaultName: 'kq-almanac-20261218-1930.json' });  // null when cancelled
//
// Every function rejects with an Error carrying the host's text as it stands.
// hostCommands(invoke) binds the same functions to another bridge (tests,
// benchmarks).
import { invokeHost } from './host';
import { trackStoreTransfer, type Progress } from './store_transfer';

/** Runs one named command with its arguments; how a bridge is reached. */
export type Invoke = (command: string, args: Record<string, unknown>, progress?: Progress) => Promise<unknown>;

/** A file type offered by the native dialogs: its label and extensions without the dot. */
export interface FileFilter {
  name: string;
  extensions: string[];
}

export interface OpenDialogOptions {
  /** The dialog's title; the host's "打开文件" when absent. */
  title?: string;
  filters?: FileFilter[];
}

export interface SaveDialogOptions {
  /** The dialog's title; the host's "保存文件" when absent. */
  title?: string;
  /** The file name the dialog proposes. */
  defaultName?: string;
  filters?: FileFilter[];
}

export interface HttpRequest {
  /** Names the transfer for httpCancel; unique while it runs. */
  id: string;
  url: string;
  /** GET when absent. */
  method?: string;
  headers?: Record<string, string>;
  body?: string;
  /** No limit when absent. */
  timeoutMs?: number;
}

export interface HttpResponse {
  status: number;
  /** Repeated headers joined by ", ", as a fetch Headers object shows them. */
  headers: Record<string, string>;
  body: string;
}

export interface HostCommands {
  /** The text of store.json, or null when the file does not exist. */
  loadStore(): Promise<string | null>;
  /** The text of store.json.bak, or null when there is none. */
  loadStoreBackup(): Promise<string | null>;
  /** Replaces store.json by `json` (which the host checks is JSON), keeping the last valid one as the backup. */
  saveStore(json: string): Promise<void>;
  /** Moves an unusable store.json aside under a new name and gives its path, or null when there is no store.json. */
  setAsideStore(): Promise<string | null>;
  readTextFile(path: string): Promise<string>;
  writeTextFile(path: string, text: string): Promise<void>;
  /** The chosen file's path, or null when the user cancelled. */
  openDialog(options?: OpenDialogOptions): Promise<string | null>;
  /** The chosen file's path, or null when the user cancelled. */
  saveDialog(options?: SaveDialogOptions): Promise<string | null>;
  /** Rejects when the host refuses the address (allow-list) or the transfer fails; any status resolves. */
  httpRequest(request: HttpRequest): Promise<HttpResponse>;
  /** Stops the transfer of that id; nothing happens when it has ended. */
  httpCancel(id: string): Promise<void>;
}

const textOrNull = (answer: unknown): string | null => (typeof answer === 'string' ? answer : null);

function text(command: string, answer: unknown): string {
  if (typeof answer !== 'string') throw new Error(`桌面程序对 ${command} 的回答不是文本`);
  return answer;
}

function httpResponse(answer: unknown): HttpResponse {
  const r = answer as Partial<HttpResponse> | null;
  if (!r || typeof r !== 'object' || typeof r.status !== 'number' || typeof r.body !== 'string')
    throw new Error('桌面程序对 http_request 的回答不完整');
  const headers: Record<string, string> = {};
  if (r.headers && typeof r.headers === 'object')
    for (const [name, value] of Object.entries(r.headers)) if (typeof value === 'string') headers[name] = value;
  return { status: r.status, headers, body: r.body };
}

// Members left undefined are not sent, so the host applies its own defaults.
function defined(args: Record<string, unknown>): Record<string, unknown> {
  return Object.fromEntries(Object.entries(args).filter(([, v]) => v !== undefined));
}

// A store file's load, with its progress kept for the waiting card and the
// start-up limit.
async function tracked(invoke: Invoke, command: string): Promise<unknown> {
  const transfer = trackStoreTransfer(command);
  try {
    return await invoke(command, {}, transfer.progress);
  } finally {
    transfer.end();
  }
}

export function hostCommands(invoke: Invoke = invokeHost): HostCommands {
  return {
    loadStore: async () => textOrNull(await tracked(invoke, 'load_store')),
    loadStoreBackup: async () => textOrNull(await tracked(invoke, 'load_store_backup')),
    saveStore: async (json) => void (await invoke('save_store', { json })),
    setAsideStore: async () => textOrNull(await invoke('set_aside_store', {})),
    readTextFile: async (path) => text('read_text_file', await invoke('read_text_file', { path })),
    writeTextFile: async (path, text) => void (await invoke('write_text_file', { path, text })),
    openDialog: async (options = {}) => textOrNull(await invoke('dialog_open', defined({ ...options }))),
    saveDialog: async (options = {}) => textOrNull(await invoke('dialog_save', defined({ ...options }))),
    httpRequest: async (request) => httpResponse(await invoke('http_request', defined({ ...request }))),
    httpCancel: async (id) => void (await invoke('http_cancel', { id })),
  };
}

export const {
  loadStore,
  loadStoreBackup,
  saveStore,
  setAsideStore,
  readTextFile,
  writeTextFile,
  openDialog,
  saveDialog,
  httpRequest,
  httpCancel,
} = hostCommands();
