export {
  checkKnowledgeBase,
  computeIntegrity,
  knowledgeIntegrity,
  platformSha256,
  resetKnowledgeIntegrity,
  type Sha256,
} from './integrity';
