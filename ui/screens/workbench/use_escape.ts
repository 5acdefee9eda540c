// Escape anywhere in the window while an overlay is open leaves it through the
// leave guard, like every other move away, unless a question (a dialog of the
// dialog service) answered the key first.
import { useEffect } from 'react';
import { confirmLeave } from '../../frame';

export function useEscapeLeaves(onLeave: () => void): void {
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
