// The compose form as a modal dialog over the workbench's main area: the
// focus stays inside, Escape leaves through the leave guard like every other
// move away, and on closing the focus goes back to what opened it.
import { useEffect, useRef } from 'react';
import { confirmLeave, useFocusTrap } from '../../frame';
import { ComposeForm } from '../compose';
import type { ComposeRequest } from './types';

/** Escape anywhere in the window while the overlay is open, unless a question answers it first. */
function useEscapeLeaves(onLeave: () => void): void {
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.key !== 'Escape' || e.defaultPrevented) return;
      e.preventDefault();
      void confirmLeave().then((leave) => leave && onLeave());
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, [onLeave]);
}

export function ComposeOverlay({
  request,
  onCancel,
  onSaved,
}: {
  request: ComposeRequest;
  onCancel: () => void;
  /** Given the saved record's id. */
  onSaved: (id: string) => void;
}) {
  const box = useRef<HTMLDivElement>(null);
  useFocusTrap(box);
  useEscapeLeaves(onCancel);
  return (
    <div className="pc__overlay">
      <div
        ref={box}
        className="pc__dialog"
        role="dialog"
        aria-modal="true"
        aria-label={request.id !== undefined ? '编辑记录' : '新增记录'}
      >
        <ComposeForm id={request.id} preset={request.preset} onCancel={onCancel} onSaved={onSaved} />
      </div>
    </div>
  );
}
