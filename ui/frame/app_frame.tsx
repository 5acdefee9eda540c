// The phone-style frame: the screen of the current route, the back-to-top
// button and the bottom tab bar. The workbench route `pc` brings its own frame.
// The screens come from start-up (`<AppFrame screens={screens} />`).
import { useEffect, useState, useSyncExternalStore } from 'react';
import type { ScreenRegistry } from './screens';
import { Icon, type IconName } from './widgets';
import { confirmLeave, formatRoute, navigate, rememberedTab, tabOfRoute, useRoute, type Route, type TabKey } from './routes';

const tabs: { key: TabKey; label: string; icon: IconName }[] = [
  { key: 'list', label: '观象', icon: 'list' },
  { key: 'numbers', label: '术普', icon: 'grid' },
  { key: 'predictions', label: '推算', icon: 'ticket' },
  { key: 'docs', label: '经藏', icon: 'book' },
  { key: 'settings', label: '设置', icon: 'gear' },
];

/** The tab marked current: the remembered one for detail and compose. */
export function currentTabOf(route: Route): TabKey {
  return route.name === 'detail' || route.name === 'compose' ? rememberedTab() : tabOfRoute(route);
}

export function TabBar({ route }: { route: Route }) {
  const current = currentTabOf(route);
  return (
    <nav className="tabbar" aria-label="主导航">
      {tabs.map((tab) => {
        const isCurrent = tab.key === current;
        return (
          <button
            key={tab.key}
            type="button"
            className={isCurrent ? 'tabbar__tab tabbar__tab--current' : 'tabbar__tab'}
            aria-current={isCurrent ? 'page' : undefined}
            data-tab={tab.key}
            onClick={async () => {
              if (await confirmLeave()) navigate({ name: tab.key } as Route);
            }}
          >
            <Icon name={tab.icon} size={20} className="tabbar__icon" />
            <span className="tabbar__label">{tab.label}</span>
          </button>
        );
      })}
    </nav>
  );
}

// Screens whose fixed footer covers the button's place hide it while shown.
let hideRequests = 0;
const hideListeners = new Set<() => void>();
function setHidden(delta: number) {
  hideRequests += delta;
  for (const l of hideListeners) l();
}
const subscribeHidden = (l: () => void) => {
  hideListeners.add(l);
  return () => hideListeners.delete(l);
};

/**
 * Hides the back-to-top button while the calling component is mounted with
 * `hidden` true (the compose form's footer, a prediction form's action bar).
 */
export function useHideBackToTop(hidden = true): void {
  // Counted in an effect so that unmounting always gives the request back.
  useEffect(() => {
    if (!hidden) return;
    setHidden(1);
    return () => setHidden(-1);
  }, [hidden]);
}

/**
 * Elements the button scrolls back to the top next to the workbench (its main
 * area and its table area) carry this attribute.
 */
export const scrollRegionAttribute = 'data-scroll-region';

/**
 * Whether the page is scrolled down by more than half a window. At the top the
 * button has nothing to do and would only lie on the rows under it.
 */
function usePageScrolledAway(watch: boolean): boolean {
  const [away, setAway] = useState(false);
  useEffect(() => {
    if (!watch) return;
    const check = () => setAway(window.scrollY > window.innerHeight / 2);
    check();
    window.addEventListener('scroll', check, { passive: true });
    window.addEventListener('resize', check);
    return () => {
      window.removeEventListener('scroll', check);
      window.removeEventListener('resize', check);
    };
  }, [watch]);
  return away;
}

export function BackToTopButton({ workbench = false }: { workbench?: boolean }) {
  const hidden = useSyncExternalStore(subscribeHidden, () => hideRequests > 0);
  const away = usePageScrolledAway(!workbench);
  if (hidden || (!workbench && !away)) return null;
  const toTop = () => {
    if (workbench) {
      for (const el of document.querySelectorAll<HTMLElement>(`[${scrollRegionAttribute}]`))
        el.scrollTo({ top: 0, behavior: 'smooth' });
    } else {
      window.scrollTo({ top: 0, behavior: 'smooth' });
    }
  };
  return (
    <button type="button" className={workbench ? 'totop totop--workbench' : 'totop'} aria-label="返回顶部" onClick={toTop}>
      <Icon name="arrowUp" size={20} className="totop__icon" />
      <span className="totop__text" aria-hidden="true">
        顶部
      </span>
    </button>
  );
}

function RouteScreen({ route, screens }: { route: Route; screens: ScreenRegistry }) {
  switch (route.name) {
    case 'detail': {
      const Screen = screens.detail;
      return <Screen id={route.id} />;
    }
    case 'compose': {
      const Screen = screens.compose;
      return <Screen id={route.id} preset={route.preset} />;
    }
    case 'pc': {
      // The workbench shows screens of its own and is handed the same table.
      const Screen = screens.pc;
      return <Screen screens={screens} />;
    }
    default: {
      const Screen = screens[route.name];
      return <Screen />;
    }
  }
}

export function AppFrame({ screens }: { screens: ScreenRegistry }) {
  const route = useRoute();
  // A new fragment is a new screen: keyed, so a screen never keeps the state
  // of another record's or preset's view.
  const key = formatRoute(route);
  if (route.name === 'pc') {
    return (
      <div className="app app--pc">
        <RouteScreen key={key} route={route} screens={screens} />
        <BackToTopButton workbench />
      </div>
    );
  }
  return (
    <div className="app">
      <main className="app__main">
        <RouteScreen key={key} route={route} screens={screens} />
      </main>
      <BackToTopButton />
      <TabBar route={route} />
    </div>
  );
}
