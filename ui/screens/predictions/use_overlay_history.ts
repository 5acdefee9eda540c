// The screen's overlay levels (an open editor or detail) as entries of the
// navigation history, so that the back button — the phone's, the window's,
// or the frame's goBack — closes the top level instead of leaving the screen.
//
//   const stepBackTo = useOverlayHistory(level, onUserBack);
//   // level rose: entries are pushed at the current address until they match.
//   // The user went back: onUserBack() runs once per entry popped.
//   stepBackTo(0);   // the screen closed its levels itself: drop their entries
import { useCallback, useEffect, useRef } from 'react';

/** The flag of the history entries this screen pushes. */
export const overlayStateFlag = '__predictionOverlay';

export function useOverlayHistory(level: number, onUserBack: () => void): (target: number) => void {
  const pushed = useRef(0);
  // Entries our own back steps are still taking off, one count per traversal.
  const pending = useRef<number[]>([]);
  const onBack = useRef(onUserBack);
  onBack.current = onUserBack;

  useEffect(() => {
    while (level > pushed.current) {
      const state = history.state !== null && typeof history.state === 'object' ? history.state : {};
      history.pushState({ ...state, [overlayStateFlag]: true }, '', location.href);
      pushed.current += 1;
    }
  }, [level]);

  useEffect(() => {
    const onPop = () => {
      if (pushed.current === 0) return;
      const own = pending.current.shift();
      if (own !== undefined) {
        pushed.current = Math.max(0, pushed.current - own);
        return;
      }
      pushed.current -= 1;
      onBack.current();
    };
    window.addEventListener('popstate', onPop);
    return () => window.removeEventListener('popstate', onPop);
  }, []);

  // Leaves exactly `target` entries: a screen that closes two levels at once
  // takes both entries off, so no later back press is spent on a level that
  // is no longer shown.
  return useCallback((target: number) => {
    const steps = pushed.current - pending.current.reduce((a, b) => a + b, 0) - target;
    if (steps <= 0) return;
    pending.current.push(steps);
    history.go(-steps);
  }, []);
}
