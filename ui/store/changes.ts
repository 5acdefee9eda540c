// Which records this page has changed, for copies kept beside the store (the
// record screens' index): every back-end reports each write by the ids it
// touched, or as `all` when the whole set was replaced. A write reports once
// its rows stand in the back-end (or were given up), so a listener that reads
// them back sees the change.
export type RecordChange = readonly string[] | 'all';
type Listener = (change: RecordChange) => void;

const listeners = new Set<Listener>();

export function onRecordChanges(listener: Listener): () => void {
  listeners.add(listener);
  return () => void listeners.delete(listener);
}

export function noteRecordChanges(change: RecordChange): void {
  for (const listener of listeners) listener(change);
}
