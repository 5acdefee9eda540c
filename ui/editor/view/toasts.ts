// Short notes at the bottom of the page, 2800 ms each; the warning kind in the
// warning colour.
import { h } from './dom';

export const TOAST_MS = 2800;

export function createToasts(host: HTMLElement, ms = TOAST_MS) {
  return (text: string, warn = false): void => {
    const toast = h('div', { class: warn ? 'toast toast--warn' : 'toast', role: warn ? 'alert' : 'status' }, text);
    host.appendChild(toast);
    setTimeout(() => toast.remove(), ms);
  };
}

export type Toast = ReturnType<typeof createToasts>;
