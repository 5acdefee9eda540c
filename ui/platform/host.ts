// The host's command bridge. Inside the desktop program the window shell puts
// `__veydraHost` into the page's global scope before any script runs; its
// presence is how the interface knows where it runs. The bridge answers every
// command in one envelope, `{ok: true, value}` or `{ok: false, error}`.
//
//   if (isHostPresent()) await invokeHost('save_store', { json: text });
export type HostAnswer = { ok: true; value: unknown } | { ok: false; error: string };

export interface HostBridge {
  /**
   * Runs a named host command; answers its envelope. The store loads tell
   * `progress` the bytes received of the file's length as they arrive.
   */
  invoke(
    command: string,
    args: Record<string, unknown>,
    progress?: (received: number, total: number) => void,
  ): Promise<HostAnswer>;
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
 * Runs a host command and answers its value. A refusal becomes an Error whose
 * message is the host's text as it stands.
 */
export async function invokeHost(
  command: string,
  args: Record<string, unknown> = {},
  progress?: (received: number, total: number) => void,
): Promise<unknown> {
  const bridge = hostBridge();
  if (!bridge) throw new Error('桌面程序的命令通道不可用');
  const answer: unknown = await (progress ? bridge.invoke(command, args, progress) : bridge.invoke(command, args));
  if (answer === null || typeof answer !== 'object' || typeof (answer as { ok?: unknown }).ok !== 'boolean')
    throw new Error(`桌面程序对命令 ${command} 的回答无法识别`);
  const envelope = answer as HostAnswer;
  if (envelope.ok) return envelope.value;
  throw new Error(String(envelope.error));
}
