export { applyImport, type ImportResult } from './apply_import';
export { exportDocument, exportFileName, saveExportFile, downloadLinkMs, shareUnsupported } from './export_file';
export { fileNameOf, openTextFileWithDialog, saveTextFileWithDialog, type OpenedTextFile } from './file_dialogs';
export { predictionsPort, setPredictionsPort, type PredictionCounts, type PredictionsPort } from './predictions_port';
