// The interface's entry: load the core, run the load check, choose the first
// route, then the start-up sequence.
import { loadCore } from './core';
import { checkKnowledgeBase } from './knowledge';
import { applyFirstRoute, startInterface } from './startup';
import { defaultStartupParts } from './startup/default_parts';

await loadCore();
// Load-check slot: a broken knowledge base stops loading before anything is shown.
checkKnowledgeBase();
applyFirstRoute();
await startInterface(defaultStartupParts());
