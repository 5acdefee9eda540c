// Names on the page: file names (the service's rule), the suggestion for an
// imported file, the display name and the lock holder id built from it.
//
//   isFileName('backup-v1_1_0-pc-20261206') == true;  isFileName('a b') == false
//   suggestedImportName('my backup (1).json', now) == 'my-backup--1-'
//   holderId('', '张三', '1a2b3c4d5e6f') == '张三#1a2b';  holderName('张三#1a2b') == '张三'

export const NAME_MAX = 12;
export const FILE_NAME_MAX = 64;
const fileName = /^[A-Za-z0-9_-]{1,64}$/;

export const isFileName = (name: string): boolean => fileName.test(name);

/** YYYY-MM-DD of `now` in UTC. */
export const utcDay = (now: Date): string => now.toISOString().slice(0, 10);

// The prefixes are ASCII because file names are: a Chinese prefix would make
// the prefilled suggestion one the name check refuses.
export const newFileSuggestion = (now: Date): string => `untitled-${utcDay(now)}`;

/** The picked file's name without ".json", outside characters as "-", at most 64; "import-<day>" when nothing is left. */
export function suggestedImportName(pickedName: string, now: Date): string {
  const stem = pickedName.replace(/\.json$/i, '');
  const name = Array.from(stem, (c) => (/^[A-Za-z0-9_-]$/.test(c) ? c : '-'))
    .join('')
    .slice(0, FILE_NAME_MAX);
  return name || `import-${utcDay(now)}`;
}

/** The trimmed name from the sign-in field, at most 12 characters; "访客" when blank. */
export function displayName(input: string): string {
  const name = Array.from(input.trim()).slice(0, NAME_MAX).join('').trim();
  return name || '访客';
}

/**
 * The stored holder id when it still belongs to `name`, else a new one: the
 * name, "#" and the first 4 characters of `randomHex`.
 */
export function holderId(stored: string | null, name: string, randomHex: string): string {
  const prefix = `${name || '访客'}#`;
  if (stored && stored.startsWith(prefix)) return stored;
  return prefix + randomHex.slice(0, 4);
}

/** The display name in a holder id: the part before "#", or "他人" when that is empty. */
export function holderName(holder: string): string {
  const hash = holder.indexOf('#');
  const name = hash >= 0 ? holder.slice(0, hash) : holder;
  return name || '他人';
}

/** `bytes` random bytes as lowercase hex; the platform's secure source when there is one. */
export function randomHex(bytes: number, source: Pick<Crypto, 'getRandomValues'> | undefined = globalThis.crypto): string {
  const buffer = new Uint8Array(bytes);
  if (source?.getRandomValues) source.getRandomValues(buffer);
  else for (let i = 0; i < bytes; i++) buffer[i] = Math.floor(Math.random() * 256);
  return Array.from(buffer, (b) => b.toString(16).padStart(2, '0')).join('');
}
