// The desktop's native open and save dialogs for user files. Both exist only
// inside the desktop host; elsewhere they answer null at once.
//
//   const path = await saveTextFileWithDialog('kq-almanac-20261201-0830.json', text);  // '/home/a/….json' or null
//   const file = await openTextFileWithDialog();  // { path, name, text } or null
import { invokeHost, isHostPresent } from '../platform';

const filters = [{ name: 'Veydra JSON', extensions: ['json'] }];

/** The title of the save dialog. */
export const saveDialogTitle = '导出记录';
/** The title of the open dialog. */
export const openDialogTitle = '选择导入文件';

/** Shows the save dialog and writes `text` to the chosen path; null when cancelled or not on the desktop. */
export async function saveTextFileWithDialog(suggestedName: string, text: string): Promise<string | null> {
  if (!isHostPresent()) return null;
  const path = await invokeHost('dialog_save', { title: saveDialogTitle, defaultName: suggestedName, filters });
  if (typeof path !== 'string' || path === '') return null;
  await invokeHost('write_text_file', { path, text });
  return path;
}

export interface OpenedTextFile {
  path: string;
  /** The last component of the path. */
  name: string;
  text: string;
}

/** The last part of a path split at slashes and backslashes; the whole path when that is empty. */
export function fileNameOf(path: string): string {
  const last = path.split(/[/\\]/).pop() ?? '';
  return last === '' ? path : last;
}

/** Shows the open dialog for one file and reads it; null when cancelled, more than one path came back, or not on the desktop. */
export async function openTextFileWithDialog(): Promise<OpenedTextFile | null> {
  if (!isHostPresent()) return null;
  const answer = await invokeHost('dialog_open', { title: openDialogTitle, filters });
  let path: unknown = answer;
  if (Array.isArray(answer)) path = answer.length === 1 ? answer[0] : null;
  if (typeof path !== 'string' || path === '') return null;
  const text = await invokeHost('read_text_file', { path });
  if (typeof text !== 'string') throw new Error('读取的文件不是文字');
  return { path, name: fileNameOf(path), text };
}
