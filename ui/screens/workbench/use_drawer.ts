// Which record the workbench's drawer shows, and whether its derivation is
// unfolded; the fold closes whenever the drawer moves to another record.
import { useCallback, useState } from 'react';

export function useDrawer() {
  const [id, setId] = useState<string | null>(null);
  const [derivationOpen, setDerivationOpen] = useState(false);
  const show = useCallback((next: string | null) => {
    setId((old) => {
      if (old !== next) setDerivationOpen(false);
      return next;
    });
  }, []);
  const toggleDerivation = useCallback(() => setDerivationOpen((o) => !o), []);
  return { id, show, derivationOpen, toggleDerivation };
}
