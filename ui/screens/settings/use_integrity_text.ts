// The about card's integrity line: "校验中…" until the knowledge base's check
// answers, then what it found.
import { useEffect, useState } from 'react';
import type { KbIntegrity } from '../../core/knowledge';
import { knowledgeIntegrity } from '../../knowledge';

export const integrityPending = '校验中…';

export function integrityText(state: KbIntegrity | null): string {
  if (state === 'ok') return '正常（内容与清单一致）';
  if (state === 'mismatch') return '不一致，请重新安装';
  return '当前环境无法校验';
}

export function useIntegrityText(): string {
  const [text, setText] = useState(integrityPending);
  useEffect(() => {
    let current = true;
    knowledgeIntegrity().then(
      (state) => current && setText(integrityText(state)),
      () => current && setText(integrityText(null)),
    );
    return () => {
      current = false;
    };
  }, []);
  return text;
}
