export { hostBridge, isHostPresent, invokeHost, type HostAnswer, type HostBridge } from './host';
export { appInfo, keySuffix, versionedKey, type AppInfo } from './app_info';
export { localKeys, localKeysPersist, type LocalKeyStore } from './local_keys';
export {
  hostCommands,
  httpCancel,
  httpRequest,
  loadStore,
  loadStoreBackup,
  openDialog,
  readTextFile,
  saveDialog,
  saveStore,
  setAsideStore,
  writeTextFile,
  type FileFilter,
  type HostCommands,
  type HttpRequest,
  type HttpResponse,
  type Invoke,
  type OpenDialogOptions,
  type SaveDialogOptions,
} from './host_commands';
export {
  onStoreTransfer,
  storeTransfer,
  storeTransferMoving,
  trackStoreTransfer,
  type Progress,
  type StoreTransfer,
} from './store_transfer';
