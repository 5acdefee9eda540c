// Inside the host the desktop opens on the workbench: an address without a
// fragment becomes #/pc. Anywhere else the fragment is left as it is.
import { isHostPresent } from '../platform/host';

export function applyFirstRoute(loc: Location = location, hist: History = history): void {
  if (!isHostPresent() || loc.hash !== '') return;
  // Replaced, not pushed: a back step must not land on the empty fragment.
  hist.replaceState(hist.state, '', '#/pc');
}
