export { hostBridge, isHostPresent, invokeHost, type HostAnswer, type HostBridge } from './host';
export { appInfo, keySuffix, versionedKey, type AppInfo } from './app_info';
export { localKeys, type LocalKeyStore } from './local_keys';
