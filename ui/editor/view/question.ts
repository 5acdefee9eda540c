// The page's question dialog: a title (default "确认"), a message, an
// optional one-line input, "取消" and "确定". "确定" answers the trimmed
// input (or true); "取消", the backdrop and Escape answer null. A danger
// question starts with the focus on "取消".
import { byId } from './dom';
import { closeOnBackdrop } from './modal';

export interface Question {
  title?: string;
  message: string;
  /** Shows the input, prefilled and selected. */
  input?: string;
  danger?: boolean;
}

export function createQuestion() {
  const dialog = byId<HTMLDialogElement>('question');
  const form = byId<HTMLFormElement>('question-form');
  const title = byId('question-title');
  const message = byId('question-message');
  const input = byId<HTMLInputElement>('question-input');
  const ok = byId<HTMLButtonElement>('question-ok');
  const cancel = byId<HTMLButtonElement>('question-cancel');
  let answer: ((value: string | true | null) => void) | null = null;

  const finish = (value: string | true | null) => {
    const done = answer;
    answer = null;
    if (dialog.open) dialog.close();
    done?.(value);
  };

  form.addEventListener('submit', (event) => {
    event.preventDefault();
    finish(input.hidden ? true : input.value.trim());
  });
  cancel.addEventListener('click', () => finish(null));
  // Escape (and any other way the browser closes it) is a no.
  dialog.addEventListener('close', () => finish(null));
  closeOnBackdrop(dialog, () => finish(null));

  return (q: Question): Promise<string | true | null> => {
    if (answer) finish(null);
    title.textContent = q.title ?? '确认';
    message.textContent = q.message;
    input.hidden = q.input === undefined;
    input.value = q.input ?? '';
    ok.className = q.danger ? 'btn btn--danger btn--primary' : 'btn btn--primary';
    const returnTo = document.activeElement as HTMLElement | null;
    return new Promise((resolve) => {
      answer = (value) => {
        returnTo?.focus?.();
        resolve(value);
      };
      dialog.showModal();
      if (q.danger) cancel.focus();
      else if (!input.hidden) input.select();
      else ok.focus();
    });
  };
}

export type Ask = ReturnType<typeof createQuestion>;
