// What lets a screen build each record's row once and reuse it while typing:
// a row draws again only when its record or what the core answered for it
// changed, and it reaches the screen's handlers through a holder that always
// has the latest ones, so new handler functions do not redraw every row.
//
//   const on = useLatest({ open: (id: string) => … });
//   const Row = memo(RowView, (a, b) => a.record === b.record && factsKey(a.facts) === factsKey(b.facts));
import { useLayoutEffect, useRef } from 'react';
import type { RowFacts } from '../core/search';

const keys = new WeakMap<RowFacts, string>();

/** Everything the core answered for a row but its position, as one comparable text. */
export function factsKey(facts: RowFacts): string {
  let key = keys.get(facts);
  if (key === undefined) {
    const { i: _position, ...shown } = facts;
    key = JSON.stringify(shown);
    keys.set(facts, key);
  }
  return key;
}

/** A holder of `value` as of the last render, for handlers called after it. */
export function useLatest<T>(value: T): { readonly current: T } {
  const holder = useRef(value);
  useLayoutEffect(() => {
    holder.current = value;
  });
  return holder;
}
