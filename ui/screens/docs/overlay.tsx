// A full-screen dialog over a dark backdrop: closes on its close button, on a
// click outside the drawing (the element marked data-drawing) and on Escape.
import { useEffect, useRef, type ReactNode } from 'react';
import { createPortal } from 'react-dom';

export interface OverlayProps {
  /** The dialog's accessible name. */
  label: string;
  className: string;
  onClose: () => void;
  children: ReactNode;
  /** Shown centred at the bottom. */
  caption?: ReactNode;
}

export function Overlay({ label, className, onClose, children, caption }: OverlayProps) {
  const closeRef = useRef<HTMLButtonElement>(null);
  const onCloseRef = useRef(onClose);
  onCloseRef.current = onClose;
  useEffect(() => {
    const previous = document.activeElement as HTMLElement | null;
    closeRef.current?.focus();
    const onKey = (e: KeyboardEvent) => {
      if (e.key === 'Escape') {
        e.stopPropagation();
        onCloseRef.current();
      }
    };
    window.addEventListener('keydown', onKey, true);
    return () => {
      window.removeEventListener('keydown', onKey, true);
      previous?.focus?.();
    };
  }, []);
  return createPortal(
    <div
      className={className}
      role="dialog"
      aria-modal="true"
      aria-label={label}
      onClick={(e) => {
        // Anywhere but on the drawing itself (marked data-drawing) closes.
        if (!(e.target as Element).closest('[data-drawing]')) onClose();
      }}
    >
      <button ref={closeRef} type="button" className="viewer__close" aria-label="关闭" onClick={onClose}>
        ×
      </button>
      {children}
      {caption && <p className="viewer__caption">{caption}</p>}
    </div>,
    document.body,
  );
}
