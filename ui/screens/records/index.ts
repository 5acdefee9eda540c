export { ListScreen } from './list_screen';
