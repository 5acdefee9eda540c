export { NumbersScreen, type NumbersScreenProps } from './numbers_screen';
