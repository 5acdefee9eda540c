// The store's one-time notice (a damaged data file kept aside), until the
// person dismisses it.
import { useEffect, useState } from 'react';
import { dismissStoreNotice, onStoreNotice } from '../store/desktop_store';

export function useStoreNotice(): [string | null, () => void] {
  const [text, setText] = useState<string | null>(null);
  useEffect(() => onStoreNotice(setText), []);
  return [text, dismissStoreNotice];
}
