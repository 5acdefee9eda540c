// Exporting: the export document of the whole current data, and handing it to
// the user as a file — the save dialog on the desktop, the share sheet on a
// phone, a download in a plain browser.
//
//   const name = await saveExportFile(await exportDocument(), 'kq-almanac');  // 'kq-almanac-20261201-0830.json' or null
import { buildExportDocument, type ExportDocument } from '../core/exchange';
import { appInfo, isHostPresent } from '../platform';
import { activeStore, tagNameMap } from '../store';
import { saveTextFileWithDialog } from './file_dialogs';
import { phoneShare } from './phone';
import { predictionsPort } from './predictions_port';

/** The title of the share sheet. */
export const shareDialogTitle = '导出记录';
export const shareUnsupported = '系统不支持分享文件';

/** The export document of every record (tombstones included), the tags by name and the predictions. */
export async function exportDocument(at: Date = new Date()): Promise<ExportDocument> {
  const store = activeStore();
  const [records, names] = await Promise.all([store.all(), tagNameMap()]);
  return buildExportDocument({
    records,
    exportedAt: at.toISOString(),
    appVersion: appInfo.version,
    tagNames: Object.fromEntries(names),
    predictions: predictionsPort().withChoices(),
  });
}

const two = (n: number) => String(n).padStart(2, '0');

/** "{prefix}-{YYYYMMDD}-{HHmm}.json" of the local time `at`. */
export function exportFileName(prefix: string, at: Date = new Date()): string {
  const day = `${at.getFullYear()}${two(at.getMonth() + 1)}${two(at.getDate())}`;
  return `${prefix}-${day}-${two(at.getHours())}${two(at.getMinutes())}.json`;
}

/** How long a download's temporary link stays valid. */
export const downloadLinkMs = 1000;

function download(name: string, text: string): void {
  const url = URL.createObjectURL(new Blob([text], { type: 'application/json' }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  link.style.display = 'none';
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), downloadLinkMs);
}

/**
 * Saves `value` as two-space JSON and answers the file name; null when the
 * desktop save dialog was cancelled. Fails with the host's write error, or
 * "系统不支持分享文件" on a phone that cannot share.
 */
export async function saveExportFile(value: unknown, prefix: string, at: Date = new Date()): Promise<string | null> {
  const name = exportFileName(prefix, at);
  const text = JSON.stringify(value, null, 2);
  if (isHostPresent()) return (await saveTextFileWithDialog(name, text)) === null ? null : name;
  const phone = phoneShare();
  if (phone) {
    const url = await phone.writeCacheFile(name, text);
    if (!(await phone.canShareFiles())) throw new Error(shareUnsupported);
    await phone.share({ title: name, url, dialogTitle: shareDialogTitle });
    return name;
  }
  download(name, text);
  return name;
}
