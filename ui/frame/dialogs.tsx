// The one modal dialog service: every question the interface asks goes through
// here, so all dialogs look, queue, take focus and answer keys the same way.
// Requests queue; only the first is shown, and each is answered exactly once.
//
//   const dialogs = useDialogs();
//   if (await dialogs.confirm('删除这条记录？', { danger: true, confirmLabel: '删除' })) …
//   const name = await dialogs.prompt('标签名', '');   // null when cancelled, '' when left empty
//   await dialogs.ask('还有未保存的修改，是否保存？');   // 'confirm', 'cancel', or 'dismiss' for Escape / backdrop
import {
  createContext,
  useCallback,
  useContext,
  useEffect,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type ReactNode,
} from 'react';
import { cycleFocus } from './focus_trap';

export type DialogKind = 'confirm' | 'prompt' | 'alert';

export interface DialogOptions {
  title?: string;
  confirmLabel?: string;
  cancelLabel?: string;
  /** Danger style for the primary button (not for alerts). */
  danger?: boolean;
  /** The flat box style. */
  flat?: boolean;
}

/**
 * How a question was answered: its primary button, its cancel button, or
 * neither (Escape or a press on the backdrop), for questions where walking
 * away must not mean the same as the cancel button's choice.
 */
export type DialogAnswer = 'confirm' | 'cancel' | 'dismiss';

export interface DialogService {
  confirm(message: string, options?: DialogOptions): Promise<boolean>;
  /** A confirm that tells a press on its cancel button apart from Escape and the backdrop. */
  ask(message: string, options?: DialogOptions): Promise<DialogAnswer>;
  prompt(message: string, defaultValue?: string, options?: DialogOptions): Promise<string | null>;
  alert(message: string, options?: DialogOptions): Promise<void>;
}

interface DialogRequest {
  key: number;
  kind: DialogKind;
  message: string;
  defaultValue: string;
  options: DialogOptions;
  settled: boolean;
  /** Answers the request: true / text for the primary button, false / null on cancel. */
  answer(primary: boolean, text: string, dismissed?: boolean): void;
}

const DialogContext = createContext<DialogService | null>(null);

/** The dialog service of the surrounding provider. */
export function useDialogs(): DialogService {
  const service = useContext(DialogContext);
  if (!service) throw new Error('useDialog 必须在 DialogProvider 内使用');
  return service;
}
export const useDialog = useDialogs;

// Test builds of the page set this flag before load to reach the service from
// outside React; nothing in the shipped interface sets it.
declare global {
  interface Window {
    __veydraExposeDialogs?: boolean;
    __veydraDialogs?: DialogService;
  }
}

export function DialogProvider({ children }: { children?: ReactNode }) {
  const [queue, setQueue] = useState<DialogRequest[]>([]);
  const nextKey = useRef(1);

  const enqueue = useCallback(
    <T,>(
      kind: DialogKind,
      message: string,
      defaultValue: string,
      options: DialogOptions,
      resolveAs: (primary: boolean, text: string, dismissed: boolean) => T,
    ) =>
      new Promise<T>((resolve) => {
        const request: DialogRequest = {
          key: nextKey.current++,
          kind,
          message,
          defaultValue,
          options,
          settled: false,
          answer(primary, text, dismissed = false) {
            if (request.settled) return;
            request.settled = true;
            setQueue((q) => q.filter((r) => r !== request));
            resolve(resolveAs(primary, text, dismissed));
          },
        };
        setQueue((q) => [...q, request]);
      }),
    [],
  );

  const service = useMemo<DialogService>(
    () => ({
      confirm: (message, options = {}) => enqueue('confirm', message, '', options, (primary) => primary),
      ask: (message, options = {}) =>
        enqueue('confirm', message, '', options, (primary, _text, dismissed): DialogAnswer =>
          primary ? 'confirm' : dismissed ? 'dismiss' : 'cancel',
        ),
      prompt: (message, defaultValue = '', options = {}) =>
        enqueue('prompt', message, defaultValue, options, (primary, text) => (primary ? text : null)),
      alert: (message, options = {}) => enqueue('alert', message, '', options, () => undefined),
    }),
    [enqueue],
  );

  useEffect(() => {
    if (!window.__veydraExposeDialogs) return;
    window.__veydraDialogs = service;
    return () => {
      if (window.__veydraDialogs === service) delete window.__veydraDialogs;
    };
  }, [service]);

  const open = queue.length > 0;
  useEffect(() => {
    if (!open) return;
    document.body.classList.add('dialog-open');
    return () => document.body.classList.remove('dialog-open');
  }, [open]);

  const head = queue[0];
  return (
    <DialogContext.Provider value={service}>
      {children}
      {head && <DialogBox key={head.key} request={head} />}
    </DialogContext.Provider>
  );
}

const defaultTitles: Record<DialogKind, string> = { prompt: '请输入', alert: '提示', confirm: '请确认' };

function DialogBox({ request }: { request: DialogRequest }) {
  const { kind, message, options } = request;
  const [text, setText] = useState(request.defaultValue);
  const textRef = useRef(text);
  textRef.current = text;
  const boxRef = useRef<HTMLDivElement>(null);
  const inputRef = useRef<HTMLInputElement>(null);
  const cancelRef = useRef<HTMLButtonElement>(null);
  const primaryRef = useRef<HTMLButtonElement>(null);
  const ids = useMemo(() => ({ title: `dialog-title-${request.key}`, message: `dialog-message-${request.key}` }), [request.key]);

  const cancel = useCallback(() => request.answer(false, ''), [request]);
  const dismiss = useCallback(() => request.answer(false, '', true), [request]);
  const accept = useCallback(() => request.answer(true, textRef.current), [request]);

  // Focus moves in on opening and returns to the opener on closing. A layout
  // effect, so that when a queued dialog follows, this one's clean-up has
  // given the focus back before the next one records its opener.
  useLayoutEffect(() => {
    const opener = document.activeElement as HTMLElement | null;
    const first = kind === 'prompt' ? inputRef.current : kind === 'alert' ? primaryRef.current : cancelRef.current;
    first?.focus();
    if (kind === 'prompt') inputRef.current?.select();
    return () => {
      if (opener && opener !== document.body && opener.isConnected) opener.focus();
    };
  }, [kind]);

  // The keys answer wherever the focus is, even if a click inside the box left
  // it on the page's body.
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      const box = boxRef.current;
      if (!box) return;
      if (e.key === 'Escape') {
        e.preventDefault();
        e.stopPropagation();
        dismiss();
      } else if (e.key === 'Tab') {
        e.preventDefault();
        cycleFocus(box, e.shiftKey);
      } else if (e.key === 'Enter') {
        // 229 is what browsers report for keys that an input method is handling.
        if (e.isComposing || e.keyCode === 229) return;
        const focused = document.activeElement;
        if (focused === cancelRef.current) {
          e.preventDefault();
          cancel();
          return;
        }
        if (kind === 'prompt' && focused !== inputRef.current) return;
        e.preventDefault();
        accept();
      }
    };
    document.addEventListener('keydown', onKey, true);
    return () => document.removeEventListener('keydown', onKey, true);
  }, [cancel, dismiss, accept, kind]);

  const title = options.title ?? defaultTitles[kind];
  const danger = kind !== 'alert' && options.danger;
  const primaryLabel = kind === 'alert' ? '知道了' : (options.confirmLabel ?? '确定');
  return (
    <div
      className="dialog-backdrop"
      onMouseDown={(e) => {
        if (e.target === e.currentTarget) dismiss();
      }}
    >
      <div
        ref={boxRef}
        className={options.flat ? 'dialog dialog--flat' : 'dialog'}
        role={kind === 'alert' ? 'alertdialog' : 'dialog'}
        aria-modal="true"
        aria-labelledby={ids.title}
        aria-describedby={ids.message}
        data-kind={kind}
      >
        <h2 className="dialog__title" id={ids.title}>
          {title}
        </h2>
        <p className="dialog__message" id={ids.message}>
          {message}
        </p>
        {kind === 'prompt' && (
          <input
            ref={inputRef}
            className="dialog__input"
            type="text"
            aria-label={title}
            value={text}
            onChange={(e) => setText(e.target.value)}
          />
        )}
        <div className="dialog__actions">
          {kind !== 'alert' && (
            <button ref={cancelRef} type="button" className="btn dialog__cancel" onClick={cancel}>
              {options.cancelLabel ?? '取消'}
            </button>
          )}
          <button
            ref={primaryRef}
            type="button"
            className={danger ? 'btn btn--primary btn--danger' : 'btn btn--primary'}
            onClick={accept}
          >
            {primaryLabel}
          </button>
        </div>
      </div>
    </div>
  );
}
