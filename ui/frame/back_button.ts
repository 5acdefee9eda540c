// The phone's system back button (packaged phone builds only). On the list it
// closes the app; anywhere else it is the frame's back step.
import { currentRoute, goBack } from './routes';

/** Where the back presses come from and how the app closes; the phone shell provides it. */
export interface BackButtonSource {
  listen(onBack: () => void): () => void;
  exitApp(): void;
}

interface PhoneShellNavigator {
  app?: { exitApp?: () => void };
}

// The phone shell announces the key as a `backbutton` event on the document
// and offers navigator.app.exitApp; a desktop or browser page has neither.
function phoneShell(): BackButtonSource | null {
  const nav = (globalThis as { navigator?: PhoneShellNavigator }).navigator;
  const exit = nav?.app?.exitApp;
  if (typeof document === 'undefined' || typeof exit !== 'function') return null;
  return {
    listen(onBack) {
      const handler = (e: Event) => {
        e.preventDefault();
        onBack();
      };
      document.addEventListener('backbutton', handler);
      return () => document.removeEventListener('backbutton', handler);
    },
    exitApp: () => exit.call(nav!.app),
  };
}

/** Installs the handler; answers a function that removes it (a no-op without a phone shell). */
export function installBackButton(source: BackButtonSource | null = phoneShell()): () => void {
  if (!source) return () => undefined;
  return source.listen(() => {
    if (currentRoute().name === 'list') source.exitApp();
    else goBack();
  });
}
