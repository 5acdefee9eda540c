// A press that starts and ends on a dialog's backdrop. A press that starts
// inside (selecting text in a field) and ends outside is not one.
export function closeOnBackdrop(dialog: HTMLDialogElement, close: () => void): void {
  let downOnBackdrop = false;
  dialog.addEventListener('pointerdown', (event) => {
    downOnBackdrop = event.target === dialog;
  });
  dialog.addEventListener('click', (event) => {
    if (event.target === dialog && downOnBackdrop) close();
    downOnBackdrop = false;
  });
}
