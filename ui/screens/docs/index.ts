export { DocsScreen } from './docs_screen';
