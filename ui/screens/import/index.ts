export { ImportScreen, type ImportScreenProps } from './import_screen';
