import { createRoot } from 'react-dom/client';
import { loadCore } from './core';
import { checkKnowledgeBase } from './knowledge';

await loadCore();
// Load-check slot: a broken knowledge base stops loading before anything is shown.
checkKnowledgeBase();
createRoot(document.getElementById('root')!).render(<p>Veydra</p>);
