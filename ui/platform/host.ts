// The host's command bridge. Inside the desktop program the window shell puts
// `__veydraHost` into the page's global scope before any script runs; its
// presence is how the interface knows where it runs.
//
//   if (isHostPresent()) await invokeHost('save_store', { json: text });
export interface HostBridge {
  /** Runs a named host command; rejects with the host's error text. */
  invoke(command: string, args: Record<string, unknown>): Promise<unknown>;
}

declare global {
  interface Window {
    __veydraHost?: HostBridge;
  }
}

export function hostBridge(): HostBridge | null {
  const bridge = (globalThis as { __veydraHost?: HostBridge }).__veydraHost;
  return bridge && typeof bridge.invoke === 'function' ? bridge : null;
}

export function isHostPresent(): boolean {
  return hostBridge() !== null;
}

/**
 * Runs a host command. A refusal becomes an Error whose message is the host's
 * text as it stands (bridges may reject with a bare string).
 */
export async function invokeHost(command: string, args: Record<string, unknown> = {}): Promise<unknown> {
  const bridge = hostBridge();
  if (!bridge) throw new Error('桌面程序的命令通道不可用');
  try {
    return await bridge.invoke(command, args);
  } catch (e) {
    if (e instanceof Error) throw e;
    throw new Error(typeof e === 'string' ? e : String(e));
  }
}
