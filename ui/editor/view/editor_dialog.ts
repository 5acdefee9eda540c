// The record editor dialog: its fields, its error line, and the ways it
// closes ("关闭", "取消", the backdrop, Escape).
import type { FormInput } from '../rules/edits';
import { byId } from './dom';
import { closeOnBackdrop } from './modal';

const fieldIds: Record<keyof FormInput, string> = {
  content: 'f-content',
  shu: 'f-shu',
  date: 'f-date',
  tags: 'f-tags',
  symbols: 'f-symbols',
  guas: 'f-guas',
  derivation: 'f-derivation',
};

export function createEditorDialog(onSave: () => void) {
  const dialog = byId<HTMLDialogElement>('editor');
  const form = byId<HTMLFormElement>('editor-form');
  const title = byId('editor-title');
  const error = byId('editor-error');
  const save = byId<HTMLButtonElement>('editor-save');
  const fields = Object.fromEntries(
    Object.entries(fieldIds).map(([key, id]) => [key, byId<HTMLInputElement | HTMLTextAreaElement>(id)]),
  ) as Record<keyof FormInput, HTMLInputElement | HTMLTextAreaElement>;
  let returnTo: HTMLElement | null = null;

  const close = () => {
    if (dialog.open) dialog.close();
  };
  dialog.addEventListener('close', () => {
    error.textContent = '';
    returnTo?.focus?.();
    returnTo = null;
  });
  form.addEventListener('submit', (event) => {
    event.preventDefault();
    if (!save.disabled) onSave();
  });
  byId('editor-close').addEventListener('click', close);
  byId('editor-cancel').addEventListener('click', close);
  closeOnBackdrop(dialog, close);

  return {
    open(heading: string, values: FormInput): void {
      title.textContent = heading;
      for (const key of Object.keys(fieldIds) as (keyof FormInput)[]) fields[key].value = values[key];
      error.textContent = '';
      save.disabled = false;
      returnTo = document.activeElement as HTMLElement | null;
      dialog.showModal();
      fields.content.focus();
    },
    close,
    get isOpen(): boolean {
      return dialog.open;
    },
    values(): FormInput {
      const out = {} as FormInput;
      for (const key of Object.keys(fieldIds) as (keyof FormInput)[]) out[key] = fields[key].value;
      return out;
    },
    showError(text: string): void {
      error.textContent = text;
    },
    set saving(on: boolean) {
      save.disabled = on;
    },
  };
}

export type EditorDialog = ReturnType<typeof createEditorDialog>;
