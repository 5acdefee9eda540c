export {
  confirmLeave,
  currentRoute,
  formatRoute,
  goBack,
  lastMainRoute,
  navigate,
  parseRoute,
  rememberedTab,
  sameRoute,
  setLeaveGuard,
  startNavigation,
  tabOfRoute,
  useRoute,
  windowNavigation,
  backStepCheckMs,
  type ComposePreset,
  type LeaveGuard,
  type NavigationHost,
  type NumberRoleKey,
  type Route,
  type RouteName,
  type TabKey,
} from './routes';
export { AppFrame, BackToTopButton, TabBar, currentTabOf, scrollRegionAttribute, useHideBackToTop } from './app_frame';
export type { ScreenProps, ScreenRegistry } from './screens';
export { installBackButton, type BackButtonSource } from './back_button';
export { cycleFocus, focusables, useFocusTrap } from './focus_trap';
export {
  DialogProvider,
  useDialog,
  useDialogs,
  type DialogAnswer,
  type DialogKind,
  type DialogOptions,
  type DialogService,
} from './dialogs';
export * from './widgets';
