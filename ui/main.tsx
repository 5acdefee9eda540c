import { createRoot } from 'react-dom/client';
import { loadCore } from './core';

await loadCore();
createRoot(document.getElementById('root')!).render(<p>Veydra</p>);
