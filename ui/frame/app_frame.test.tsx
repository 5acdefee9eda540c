// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { loadCore } from '../core';
import { AppFrame, useHideBackToTop } from './app_frame';
import { installBackButton, type BackButtonSource } from './back_button';
import { navigate, setLeaveGuard, startNavigation } from './routes';
import type { ScreenRegistry } from './screens';
import { tabLabels, tabOfRoute } from './testing/tab_routes';

beforeAll(loadCore);

// The frame alone: each route shows a stub naming what it was handed.
const stub = (name: string) => (props: object) => <h1 data-props={JSON.stringify(props)}>{name}</h1>;
const screens: ScreenRegistry = {
  list: stub('观象'),
  detail: stub('记录'),
  compose: stub('记一条'),
  numbers: stub('术普'),
  predictions: stub('推算'),
  docs: stub('经藏'),
  import: stub('导入'),
  settings: stub('设置'),
  pc: stub('工作台'),
};

async function at(hash: string) {
  await act(async () => {
    window.location.hash = hash;
    // jsdom fires hashchange on a task
    await new Promise((r) => setTimeout(r, 0));
  });
}

const currentTab = () => screen.getByRole('navigation', { name: '主导航' }).querySelector('[aria-current="page"]')?.textContent;

beforeEach(async () => {
  await at('#/');
  startNavigation();
});
afterEach(() => {
  cleanup();
  setLeaveGuard(null);
});

describe('AppFrame', () => {
  it('shows the five tabs in order, each an icon above its label', async () => {
    render(<AppFrame screens={screens} />);
    const buttons = screen.getByRole('navigation', { name: '主导航' }).querySelectorAll('button');
    expect([...buttons].map((b) => b.textContent)).toEqual(tabLabels);
    expect([...buttons].map((b) => b.querySelector('svg')?.getAttribute('data-icon'))).toEqual([
      'list',
      'grid',
      'ticket',
      'book',
      'gear',
    ]);
    // At the top of the page the back-to-top button has nothing to do.
    expect(screen.queryByRole('button', { name: '返回顶部' })).toBeNull();
    Object.defineProperty(window, 'scrollY', { value: window.innerHeight, configurable: true });
    await act(async () => window.dispatchEvent(new Event('scroll')));
    expect(screen.getByRole('button', { name: '返回顶部' })).toBeTruthy();
    Object.defineProperty(window, 'scrollY', { value: 0, configurable: true });
  });

  it.each(tabOfRoute)('on %s marks %s', async (hash, tab) => {
    await at(hash);
    render(<AppFrame screens={screens} />);
    expect(currentTab()).toBe(tab);
  });

  it('for a detail marks the tab the user came from, and shows the screen of each route', async () => {
    render(<AppFrame screens={screens} />);
    await act(async () => fireEvent.click(screen.getByText('经藏')));
    await at(window.location.hash);
    expect(window.location.hash).toBe('#/docs');
    expect(screen.getByRole('heading', { level: 1 }).textContent).toBe('经藏');
    await act(async () => navigate({ name: 'detail', id: 'rec.1' }));
    await at(window.location.hash);
    expect(screen.getByRole('heading', { level: 1 }).textContent).toBe('记录');
    expect(screen.getByRole('heading', { level: 1 }).dataset.props).toBe('{"id":"rec.1"}');
    expect(currentTab()).toBe('经藏');
    await at('#/new?type=aomen&number=7');
    expect(screen.getByRole('heading', { level: 1 }).dataset.props).toBe('{"preset":{"type":"aomen","number":7}}');
    expect(currentTab()).toBe('经藏');
  });

  it('a tab asks the leave guard and stays when the answer is no', async () => {
    await at('#/new');
    render(<AppFrame screens={screens} />);
    const guard = vi.fn(async () => false);
    setLeaveGuard(guard);
    await act(async () => fireEvent.click(screen.getByText('术普')));
    expect(guard).toHaveBeenCalledTimes(1);
    expect(window.location.hash).toBe('#/new');
    setLeaveGuard(async () => true);
    await act(async () => fireEvent.click(screen.getByText('术普')));
    expect(window.location.hash).toBe('#/numbers');
  });

  it('the workbench route has no tab bar', async () => {
    await at('#/pc');
    render(<AppFrame screens={screens} />);
    expect(screen.queryByRole('navigation')).toBeNull();
    expect(screen.getByRole('button', { name: '返回顶部' }).className).toContain('totop--workbench');
  });

  it('the back-to-top button hides while a footer asks it to', async () => {
    await at('#/pc');
    const Footer = () => {
      useHideBackToTop();
      return null;
    };
    const { rerender } = render(
      <>
        <AppFrame screens={screens} />
        <Footer />
      </>,
    );
    expect(screen.queryByRole('button', { name: '返回顶部' })).toBeNull();
    rerender(<AppFrame screens={screens} />);
    expect(screen.getByRole('button', { name: '返回顶部' })).toBeTruthy();
  });
});

describe('phone back button', () => {
  function fakeSource() {
    let press: () => void = () => undefined;
    const source: BackButtonSource & { press: () => void } = {
      listen: (onBack) => {
        press = onBack;
        return () => (press = () => undefined);
      },
      exitApp: vi.fn(),
      press: () => press(),
    };
    return source;
  }

  it('closes the app on the list and steps back elsewhere', async () => {
    const source = fakeSource();
    const remove = installBackButton(source);
    source.press();
    expect(source.exitApp).toHaveBeenCalledTimes(1);
    await at('#/r/rec.2');
    startNavigation();
    source.press();
    // opened with no history within the run: the back step goes to the list
    expect(window.location.hash).toBe('#/');
    expect(source.exitApp).toHaveBeenCalledTimes(1);
    remove();
  });

  it('does nothing outside a phone shell', () => {
    expect(() => installBackButton()()).not.toThrow();
  });
});
