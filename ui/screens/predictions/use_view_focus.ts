// Keyboard focus follows the view: an opened detail or editor takes it (and
// brings its top into sight), and the list gives it back to the row of the
// prediction that was open, so keyboard users never land on the page body.
import { useEffect, useRef, type RefObject } from 'react';

export type FocusTarget = { kind: 'list'; lastId: string | null } | { kind: 'detail' } | { kind: 'editor' };

export function useViewFocus(root: RefObject<HTMLElement | null>, target: FocusTarget, key: string): void {
  const first = useRef(true);
  const latest = useRef(target);
  latest.current = target;
  useEffect(() => {
    const target = latest.current;
    // Opening the screen itself leaves the focus where the frame put it.
    if (first.current) {
      first.current = false;
      return;
    }
    const el = root.current;
    if (!el) return;
    let found: HTMLElement | null = null;
    if (target.kind === 'detail') found = el.querySelector('.preddetail__nav');
    else if (target.kind === 'editor') found = el.querySelector('.predform__box');
    else if (target.lastId !== null) {
      found = el.querySelector(`.predrow[data-id="${CSS.escape(target.lastId)}"] .predrow__open`);
    }
    (found ?? (target.kind === 'list' ? el.querySelector<HTMLElement>('.predadd') : null))?.focus();
  }, [root, key]);
}
