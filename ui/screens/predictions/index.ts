export { PredictionsScreen, type PredictionsScreenProps } from './predictions_screen';
