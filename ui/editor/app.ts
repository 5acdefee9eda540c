// The editor page: signing in, the file list, one open file with its lock,
// the record list with search and pages, and the changes saved back to the
// service. State lives here; the pieces it draws come from view/, the rules
// it applies from rules/.
import { ApiError, createApi, type EditorApi } from './api';
import { LockTimer, RENEW_MS } from './lock_timer';
import { appendRecord, markDeleted, readForm, undoTombstone, updateRecord, type FormInput } from './rules/edits';
import { heldByOther, readFileList, type FileEntry } from './rules/files';
import { joinList } from './rules/lists';
import { displayName, holderId, holderName, isFileName, newFileSuggestion, randomHex, suggestedImportName } from './rules/names';
import { clampPage, pageCount, pageRows, PAGE_SIZE } from './rules/paging';
import { isObject, parseRecords, type ParsedRecord } from './rules/records';
import { orderByDate, searchRecords, type Hit } from './rules/search';
import { byId, fill, h } from './view/dom';
import { createEditorDialog } from './view/editor_dialog';
import { fileItem } from './view/file_list';
import { createQuestion } from './view/question';
import { recordRow } from './view/record_list';
import { createToasts } from './view/toasts';

export const KEYS = {
  token: 'almanac.token',
  editor: 'almanac.editor',
  holder: 'almanac.holder',
  lastFile: 'almanac.lastFile',
} as const;

const BAD_NAME = '文件名只能用字母、数字、下划线、短横线';
const SAVE_CONFLICT = '文件已被别人改过，请刷新后再改';
const READONLY_HINT = '这份文件正在被别人编辑，你暂时只读';

export interface AppOptions {
  storage: Storage;
  renewMs?: number;
  now?: () => Date;
  fetch?: (url: string, init: RequestInit) => Promise<Response>;
}

type Status = { text: string; kind?: 'ok' | 'warn' };

const messageOf = (e: unknown): string => (e instanceof Error ? e.message : String(e));
const statusOf = (e: unknown): number => (e instanceof ApiError ? e.status : -1);

export class EditorApp {
  private token = '';
  private holder = '';
  private editor = '';
  private files: FileEntry[] = [];
  private name = '';
  private etag = '';
  private content: Record<string, unknown> | null = null;
  private records: ParsedRecord[] = [];
  private deleted = 0;
  private bad = 0;
  private query = '';
  private page = 0;
  private openIndex: number | null = null;
  private hits: Hit[] = [];
  private hitsOf: { records: ParsedRecord[] | null; query: string } = { records: null, query: '' };
  private editIndex: number | null = null;
  private readonly = true;
  private busy = false;

  private readonly api: EditorApi;
  private readonly storage: Storage;
  private readonly now: () => Date;
  private readonly timer: LockTimer;
  private readonly toast = createToasts(byId('toasts'));
  private readonly ask = createQuestion();
  private readonly dialog = createEditorDialog(() => void this.saveEditor());
  private readonly el = {
    status: byId('status'),
    signin: byId('signin'),
    passphrase: byId<HTMLInputElement>('passphrase'),
    displayName: byId<HTMLInputElement>('display-name'),
    signinError: byId('signin-error'),
    signinGo: byId<HTMLButtonElement>('signin-go'),
    workspace: byId('workspace'),
    title: byId('title'),
    meta: byId('meta'),
    newRecord: byId<HTMLButtonElement>('new-record'),
    importButton: byId<HTMLButtonElement>('import'),
    importFile: byId<HTMLInputElement>('import-file'),
    exportButton: byId<HTMLButtonElement>('export'),
    deleteFile: byId<HTMLButtonElement>('delete-file'),
    search: byId('search'),
    query: byId<HTMLInputElement>('query'),
    clear: byId<HTMLButtonElement>('clear'),
    empty: byId('empty'),
    noResults: byId('no-results'),
    records: byId('records'),
    pager: byId('pager'),
    prev: byId<HTMLButtonElement>('prev'),
    next: byId<HTMLButtonElement>('next'),
    pageText: byId('page-text'),
    files: byId('files'),
    noFiles: byId('no-files'),
  };

  constructor(options: AppOptions) {
    this.storage = options.storage;
    this.now = options.now ?? (() => new Date());
    this.api = createApi({ token: () => this.token, holder: () => this.holder, fetch: options.fetch });
    this.timer = new LockTimer(() => void this.renewLock(), options.renewMs ?? RENEW_MS);
    this.wire();
  }

  // --- Start and sign-in ---

  async start(): Promise<void> {
    this.holder = this.storage.getItem(KEYS.holder) ?? '';
    this.editor = this.storage.getItem(KEYS.editor) ?? '';
    this.el.displayName.value = this.editor;
    const token = this.storage.getItem(KEYS.token) ?? '';
    if (!token) return this.showSignin('');
    this.token = token;
    let answer: Record<string, unknown>;
    try {
      answer = await this.api.listFiles();
    } catch (e) {
      this.token = '';
      return this.showSignin(statusOf(e) === 401 ? '口令失效，请重新输入' : `连不上服务器：${messageOf(e)}`);
    }
    this.ensureHolder();
    this.showWorkspace();
    this.setStatus({ text: '已连接' });
    this.setFiles(readFileList(answer));
    const last = this.storage.getItem(KEYS.lastFile);
    if (last) {
      if (this.files.some((f) => f.name === last)) await this.openFile(last);
      else this.storage.removeItem(KEYS.lastFile);
    }
  }

  private async signIn(): Promise<void> {
    const passphrase = this.el.passphrase.value.trim();
    if (!passphrase) {
      this.el.signinError.textContent = '请先输入口令';
      return;
    }
    const name = displayName(this.el.displayName.value);
    this.token = passphrase;
    this.el.signinGo.disabled = true;
    let answer: Record<string, unknown>;
    try {
      // The page remembers a session token of the service, never the passphrase.
      this.token = await this.api.openSession();
      answer = await this.api.listFiles();
    } catch (e) {
      this.token = '';
      this.el.signinError.textContent = statusOf(e) === 401 ? '口令不对' : messageOf(e);
      return;
    } finally {
      this.el.signinGo.disabled = false;
    }
    this.storage.setItem(KEYS.token, this.token);
    this.storage.setItem(KEYS.editor, name);
    this.editor = name;
    this.ensureHolder();
    this.el.passphrase.value = '';
    this.showWorkspace();
    this.setStatus({ text: '已连接' });
    this.setFiles(readFileList(answer));
  }

  private ensureHolder(): void {
    this.holder = holderId(this.storage.getItem(KEYS.holder), this.editor || '访客', randomHex(6));
    this.storage.setItem(KEYS.holder, this.holder);
  }

  private showSignin(error: string): void {
    this.el.signin.hidden = false;
    this.el.workspace.hidden = true;
    this.el.signinError.textContent = error;
    this.setStatus({ text: '未连接' });
    this.el.passphrase.focus();
  }

  private showWorkspace(): void {
    this.el.signin.hidden = true;
    this.el.signinError.textContent = '';
    this.el.workspace.hidden = false;
    this.renderButtons();
    this.renderList();
  }

  /** A 401 while signed in: the passphrase was changed on the service. */
  private signedOut(e: unknown): boolean {
    if (statusOf(e) !== 401) return false;
    this.token = '';
    this.timer.stop();
    this.dialog.close();
    this.clearFile();
    this.showSignin('口令失效，请重新输入');
    return true;
  }

  private setStatus(status: Status): void {
    this.el.status.textContent = status.text;
    this.el.status.className = status.kind ? `badge badge--${status.kind}` : 'badge';
  }

  private lockStatus(): Status {
    return this.readonly ? { text: '只读 · 他人在编辑', kind: 'warn' } : { text: '已连接 · 可编辑', kind: 'ok' };
  }

  private warn(e: unknown): void {
    if (!this.signedOut(e)) this.toast(messageOf(e), true);
  }

  // --- Files ---

  private setFiles(files: FileEntry[]): void {
    this.files = files;
    this.renderFiles();
  }

  private async loadFiles(): Promise<void> {
    try {
      this.setFiles(readFileList(await this.api.listFiles()));
    } catch (e) {
      this.warn(e);
    }
  }

  private async openFile(name: string): Promise<void> {
    if (this.busy || name === this.name) return;
    this.busy = true;
    this.el.files.setAttribute('aria-busy', 'true');
    try {
      if (this.name) await this.api.releaseLock(this.name).catch(() => undefined);
      let file;
      try {
        file = await this.api.openFile(name);
      } catch (e) {
        return this.warn(e);
      }
      let readonly = false;
      if (heldByOther(file.lock, this.holder)) {
        readonly = true;
        this.toast(`「${holderName(file.lock.holder)}」正在编辑这份文件，你暂时只读`, true);
      } else {
        try {
          await this.api.takeLock(name);
        } catch (e) {
          if (statusOf(e) !== 409) return this.warn(e);
          readonly = true;
          this.toast(READONLY_HINT, true);
        }
      }
      this.storage.setItem(KEYS.lastFile, name);
      this.name = name;
      this.etag = file.etag;
      this.content = isObject(file.content) ? file.content : {};
      this.readonly = readonly;
      this.query = '';
      this.el.query.value = '';
      this.page = 0;
      this.openIndex = null;
      this.timer.start();
      this.parse();
      this.renderButtons();
      this.renderList();
      void this.loadFiles();
      this.setStatus(this.lockStatus());
    } finally {
      this.busy = false;
      this.el.files.removeAttribute('aria-busy');
    }
  }

  private async renewLock(): Promise<void> {
    const name = this.name;
    if (!name) return;
    try {
      await this.api.takeLock(name);
      if (name !== this.name || !this.readonly) return;
      this.readonly = false;
      this.setStatus(this.lockStatus());
      this.toast('对方已离开，你可以编辑了');
    } catch (e) {
      if (name !== this.name || statusOf(e) !== 409) return;
      this.readonly = true;
      this.setStatus(this.lockStatus());
    }
    this.renderButtons();
    this.renderList();
  }

  private clearFile(): void {
    this.name = '';
    this.etag = '';
    this.content = null;
    this.records = [];
    this.deleted = this.bad = 0;
    this.query = '';
    this.el.query.value = '';
    this.page = 0;
    this.openIndex = null;
    this.editIndex = null;
    this.readonly = true;
  }

  private closeFile(): void {
    if (this.name) void this.api.releaseLock(this.name).catch(() => undefined);
    this.storage.removeItem(KEYS.lastFile);
    this.clearFile();
    this.timer.stop();
    this.renderButtons();
    this.renderList();
    this.setStatus({ text: '已连接' });
    this.renderFiles();
  }

  /** Sent while the page goes away; the service's lease ends the lock should it not arrive. */
  leave(): void {
    if (this.name) this.api.releaseOnLeave(this.name);
  }

  private async saveFile(): Promise<void> {
    if (!this.name || !this.content) throw new Error('没有打开文件');
    this.etag = await this.api.saveFile(this.name, this.content, this.etag);
    this.setStatus({ text: '已保存', kind: 'ok' });
    void this.loadFiles();
  }

  private async askFileName(title: string, message: string, suggestion: string): Promise<string | null> {
    const answer = await this.ask({ title, message, input: suggestion });
    if (typeof answer !== 'string' || !answer) return null;
    if (!isFileName(answer)) {
      this.toast(BAD_NAME, true);
      return null;
    }
    return answer;
  }

  private async newFile(): Promise<void> {
    const name = await this.askFileName(
      '新建文件',
      '文件名（字母、数字、下划线、短横线，1–64 个字符）',
      newFileSuggestion(this.now()),
    );
    if (!name) return;
    try {
      await this.api.createFile(name);
      await this.loadFiles();
      await this.openFile(name);
      this.toast(`已新建「${name}」`);
    } catch (e) {
      this.warn(e);
    }
  }

  private async importJson(file: File): Promise<void> {
    try {
      let document: unknown;
      try {
        document = JSON.parse(await file.text());
      } catch {
        throw new Error('文件不是有效的 JSON');
      }
      if (!isObject(document) || document.format !== 'kq-almanac-kb') {
        this.toast('这不是Veydra的导出文件', true);
        return;
      }
      const name = await this.askFileName(
        '导入为新文件',
        '给这份数据起个文件名（字母、数字、下划线、短横线）',
        suggestedImportName(file.name, this.now()),
      );
      if (!name) return;
      await this.api.createFile(name, document);
      await this.loadFiles();
      await this.openFile(name);
      this.toast(`已导入为「${name}」`);
    } catch (e) {
      if (!this.signedOut(e)) this.toast(`导入失败：${messageOf(e)}`, true);
    }
  }

  private exportFile(): void {
    if (!this.content) return;
    const url = URL.createObjectURL(new Blob([JSON.stringify(this.content, null, 2)], { type: 'application/json' }));
    const link = h('a', { href: url, download: `${this.name}.json` });
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 1000);
  }

  private async deleteFile(): Promise<void> {
    if (this.readonly || !this.name) return;
    const name = this.name;
    const yes = await this.ask({
      title: '删除文件',
      message: `把「${name}」移到服务器回收站？回收站里的文件不再出现在列表。`,
      danger: true,
    });
    if (!yes || name !== this.name) return;
    try {
      await this.api.deleteFile(name);
      this.toast('已删除');
      this.closeFile();
      await this.loadFiles();
    } catch (e) {
      this.warn(e);
    }
  }

  // --- Records ---

  private parse(): void {
    const parsed = parseRecords(this.content);
    this.records = orderByDate(parsed.records);
    this.deleted = parsed.deleted;
    this.bad = parsed.bad;
  }

  private openEditor(record: ParsedRecord | null): void {
    if (this.readonly) {
      this.toast('这份文件正在被别人编辑，暂时只读', true);
      return;
    }
    this.editIndex = record ? record.index : null;
    const values: FormInput = record
      ? {
          content: record.content,
          shu: String(record.shu),
          date: record.date,
          tags: joinList(record.tags),
          symbols: joinList(record.symbols),
          guas: joinList(record.guas),
          derivation: record.derivation,
        }
      : { content: '', shu: '', date: '', tags: '', symbols: '', guas: '', derivation: '' };
    this.dialog.open(record ? '编辑记录' : '新建记录', values);
  }

  private async saveEditor(): Promise<void> {
    if (this.readonly) return this.dialog.showError('这份文件正在被别人编辑，不能保存');
    if (!this.content) return this.dialog.showError('没有打开文件');
    const reading = readForm(this.dialog.values());
    if (!reading.ok) return this.dialog.showError(reading.error);
    const now = this.now().toISOString();
    if (this.editIndex === null) {
      // From here on the new row is the one being edited, so that pressing
      // 保存 again after a failed save does not append it twice.
      this.editIndex = appendRecord(this.content, reading.fields, now, `web.${randomHex(6)}`);
    } else {
      const error = updateRecord(this.content, this.editIndex, reading.fields, now);
      if (error) return this.dialog.showError(error);
    }
    this.dialog.saving = true;
    try {
      await this.saveFile();
    } catch (e) {
      if (this.signedOut(e)) return;
      this.dialog.showError(statusOf(e) === 409 ? SAVE_CONFLICT : messageOf(e));
      return;
    } finally {
      this.dialog.saving = false;
    }
    this.dialog.close();
    this.parse();
    this.renderList();
    this.toast('已保存');
  }

  private async deleteRecord(record: ParsedRecord): Promise<void> {
    if (this.readonly || !this.content) return;
    const yes = await this.ask({
      title: '删除记录',
      message: '删除后这条会留墓碑，其他设备同步后也会消失。确定删除？',
      danger: true,
    });
    if (!yes || !this.content) return;
    const tombstone = markDeleted(this.content, record.index, this.now().toISOString());
    if (typeof tombstone === 'string') return this.toast(tombstone, true);
    try {
      await this.saveFile();
    } catch (e) {
      // The row stays alive here as it does on the service.
      undoTombstone(tombstone);
      return this.warn(e);
    }
    this.openIndex = null;
    this.parse();
    this.renderList();
    this.toast('已删除');
  }

  // --- Drawing ---

  private renderButtons(): void {
    const open = this.name !== '';
    this.el.newRecord.disabled = !open || this.readonly;
    this.el.exportButton.disabled = !open;
    this.el.deleteFile.disabled = !open || this.readonly;
  }

  private renderFiles(): void {
    this.el.noFiles.hidden = this.files.length > 0;
    fill(
      this.el.files,
      ...this.files.map((file) =>
        fileItem(file, { current: file.name === this.name, holder: this.holder, onOpen: () => void this.openFile(file.name) }),
      ),
    );
  }

  private renderList(focusRow: number | null = null): void {
    const open = this.name !== '';
    this.el.search.hidden = !open;
    this.el.empty.hidden = open;
    this.el.clear.hidden = this.el.query.value === '';
    if (!open) {
      fill(this.el.title, '未选择文件');
      fill(this.el.meta);
      this.el.records.hidden = this.el.pager.hidden = this.el.noResults.hidden = true;
      fill(this.el.records);
      return;
    }
    fill(this.el.title, '共 ', h('b', null, this.records.length), ' 条');
    let meta = this.name;
    if (this.deleted) meta += ` · 已删除 ${this.deleted} 条`;
    if (this.bad) meta += ` · 跳过 ${this.bad} 条无效数据`;
    fill(this.el.meta, meta);

    // Opening a row redraws the page, not the search.
    if (this.hitsOf.records !== this.records || this.hitsOf.query !== this.query.trim()) {
      this.hitsOf = { records: this.records, query: this.query.trim() };
      this.hits = searchRecords(this.records, this.query);
    }
    const any = this.hits.length > 0;
    this.el.noResults.hidden = any;
    this.el.records.hidden = this.el.pager.hidden = !any;
    this.page = clampPage(this.page, this.hits.length);
    const pages = pageCount(this.hits.length);
    const first = this.page * PAGE_SIZE;
    const rows = pageRows(this.hits, this.page).map((hit, k) => {
      const position = first + k;
      return recordRow(hit, {
        query: this.query,
        expanded: this.openIndex === position,
        readonly: this.readonly,
        onToggle: () => {
          this.openIndex = this.openIndex === position ? null : position;
          this.renderList(k);
        },
        onEdit: () => this.openEditor(hit.record),
        onDelete: () => void this.deleteRecord(hit.record),
      });
    });
    fill(this.el.records, ...rows);
    if (focusRow !== null) (rows[focusRow]?.firstElementChild as HTMLElement | null)?.focus();
    this.el.pageText.textContent = `第 ${this.page + 1} / ${pages} 页`;
    this.el.prev.disabled = this.page === 0;
    this.el.next.disabled = this.page >= pages - 1;
  }

  private goToPage(page: number): void {
    this.page = page;
    this.openIndex = null;
    this.renderList();
    this.el.search.scrollIntoView?.({ block: 'nearest' });
  }

  private wire(): void {
    const e = this.el;
    e.signinGo.addEventListener('click', () => void this.signIn());
    e.passphrase.addEventListener('keydown', (event) => {
      if (event.key === 'Enter') void this.signIn();
    });
    e.newRecord.addEventListener('click', () => this.openEditor(null));
    e.importButton.addEventListener('click', () => e.importFile.click());
    e.importFile.addEventListener('change', () => {
      const file = e.importFile.files?.[0];
      e.importFile.value = '';
      if (file) void this.importJson(file);
    });
    e.exportButton.addEventListener('click', () => this.exportFile());
    e.deleteFile.addEventListener('click', () => void this.deleteFile());
    byId('new-file').addEventListener('click', () => void this.newFile());
    byId('empty-new-file').addEventListener('click', () => void this.newFile());
    e.query.addEventListener('input', () => {
      this.query = e.query.value;
      this.page = 0;
      this.openIndex = null;
      this.renderList();
    });
    e.clear.addEventListener('click', () => {
      e.query.value = '';
      this.query = '';
      this.page = 0;
      this.openIndex = null;
      this.renderList();
      e.query.focus();
    });
    e.prev.addEventListener('click', () => this.goToPage(this.page - 1));
    e.next.addEventListener('click', () => this.goToPage(this.page + 1));
  }
}
