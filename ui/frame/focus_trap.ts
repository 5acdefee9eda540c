// Keeps the keyboard inside a modal box: Tab and Shift+Tab go round its own
// controls, and closing gives the focus back to what had it before.
//
//   const box = useRef<HTMLDivElement>(null);
//   useFocusTrap(box);   // while the component is mounted
import { useEffect, useRef, type RefObject } from 'react';

/** The enabled controls of `box` that take the focus by Tab, in document order. */
export function focusables(box: HTMLElement): HTMLElement[] {
  return Array.from(box.querySelectorAll<HTMLElement>('button, input, select, textarea, [href], [tabindex]')).filter(
    (el) => !(el as HTMLButtonElement).disabled && el.tabIndex >= 0,
  );
}

/** Moves the focus to the next (or previous) control of `box`, wrapping at both ends. */
export function cycleFocus(box: HTMLElement, backwards: boolean): void {
  const items = focusables(box);
  if (items.length === 0) return;
  const at = items.indexOf(document.activeElement as HTMLElement);
  const next = at < 0 ? (backwards ? items.length - 1 : 0) : (at + (backwards ? -1 : 1) + items.length) % items.length;
  items[next].focus();
}

/**
 * While mounted, Tab stays inside the element of `box`; on mount the focus
 * moves to its first control unless its content took the focus already; on
 * unmount the focus returns to the element that had it on mount, when that is
 * still there.
 */
export function useFocusTrap(box: RefObject<HTMLElement | null>): void {
  // Noted while rendering: the effects of the box's own content (a field
  // taking the focus) run before this component's.
  const openerRef = useRef<HTMLElement | null | undefined>(undefined);
  if (openerRef.current === undefined) openerRef.current = document.activeElement as HTMLElement | null;
  useEffect(() => {
    const opener = openerRef.current;
    // Left behind the box, the focus would sit on a control the box covers.
    const own = box.current;
    if (own && !own.contains(document.activeElement)) focusables(own)[0]?.focus();
    const onKey = (e: KeyboardEvent) => {
      const el = box.current;
      if (e.key !== 'Tab' || e.defaultPrevented || !el) return;
      e.preventDefault();
      cycleFocus(el, e.shiftKey);
    };
    document.addEventListener('keydown', onKey);
    return () => {
      document.removeEventListener('keydown', onKey);
      if (opener && opener !== document.body && opener.isConnected) opener.focus();
    };
  }, [box]);
}
