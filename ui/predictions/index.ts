export {
  createPredictionStore,
  predictionStore,
  unsavedMessage,
  PredictionInputError,
  type PredictionStore,
  type PredictionStoreOptions,
} from './store';
