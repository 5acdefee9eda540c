// One file of the side list: name, record count, update time, and a badge
// when another holder is editing it.
import { lockBadge, shortTime, type FileEntry } from '../rules/files';
import { h } from './dom';

export function fileItem(file: FileEntry, o: { current: boolean; holder: string; onOpen: () => void }): HTMLLIElement {
  const badge = lockBadge(file.lock, o.holder);
  return h(
    'li',
    null,
    h(
      'button',
      { class: 'file', type: 'button', 'aria-current': o.current ? 'true' : undefined, onclick: o.onOpen },
      h('span', { class: 'file__name' }, file.name),
      h(
        'span',
        { class: 'file__meta' },
        h('span', null, `${file.records} 条`),
        h('span', null, shortTime(file.updated_at)),
        badge && h('span', { class: 'file__lock' }, badge),
      ),
    ),
  );
}
