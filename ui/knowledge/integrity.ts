// The knowledge base's integrity state for this run, and the load check of the
// start-up slot.
//
//   checkKnowledgeBase();            // throws Error(message) on a broken build
//   await knowledgeIntegrity();      // 'ok' | 'mismatch' | 'unverifiable'
import { canonicalJson, integrityFromDigest, knowledgeBase, knowledgeLoadProblem, type KbIntegrity } from '../core/knowledge';

/** The digest the platform offers: SHA-256 of bytes, or nothing. */
export type Sha256 = ((bytes: Uint8Array) => Promise<Uint8Array>) | null;

/** Web Crypto's SHA-256, when this environment has it (secure contexts only). */
export function platformSha256(): Sha256 {
  const subtle = globalThis.crypto?.subtle;
  if (!subtle || typeof subtle.digest !== 'function') return null;
  return async (bytes) => new Uint8Array(await subtle.digest('SHA-256', bytes as BufferSource));
}

/** Recomputes the state of `doc`; every failure on the way is `unverifiable`. */
export async function computeIntegrity(
  doc: { checksum?: unknown; content?: unknown },
  sha256: Sha256 = platformSha256(),
): Promise<KbIntegrity> {
  if (!sha256) return 'unverifiable';
  try {
    const canonical = canonicalJson(doc.content);
    if (!canonical.ok) return 'unverifiable';
    const digest = await sha256(new TextEncoder().encode(canonical.text));
    return integrityFromDigest(String(doc.checksum), digest).state;
  } catch {
    return 'unverifiable';
  }
}

let stored: Promise<KbIntegrity> | null = null;

/** The built-in document's state: computed on the first call, then the same answer for the run. */
export function knowledgeIntegrity(sha256?: Sha256): Promise<KbIntegrity> {
  stored ??= computeIntegrity(knowledgeBase(), sha256 === undefined ? platformSha256() : sha256);
  return stored;
}

/** Forgets the stored state (tests only). */
export function resetKnowledgeIntegrity(): void {
  stored = null;
}

/** The load-check slot: throws with the first failed check's message. */
export function checkKnowledgeBase(): void {
  const problem = knowledgeLoadProblem();
  if (problem) throw new Error(problem);
}
