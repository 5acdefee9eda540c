// The editor page's entry: one EditorApp over the page's markup, the
// browser's local storage and fetch, and the lock released as the page goes.
import './styles.css';
import { EditorApp } from './app';

const app = new EditorApp({ storage: window.localStorage });
window.addEventListener('pagehide', () => app.leave());
void app.start();
