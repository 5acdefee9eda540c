import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';
import { buildDefines } from './build_info';

// The backup endpoint and key come from the build's environment, never from
// the source; without a key the build has backup not configured.
const backup = process.env.VEYDRA_BACKUP_KEY
  ? { endpoint: process.env.VEYDRA_BACKUP_ENDPOINT ?? '', key: process.env.VEYDRA_BACKUP_KEY }
  : null;

// Relative asset paths: the same build is served from the host's private
// scheme, from a loopback server and under /kqalm/<version>/ on the service.
export default defineConfig({
  base: './',
  plugins: [react()],
  define: { ...buildDefines(), __VEYDRA_BACKUP__: JSON.stringify(backup) },
  build: { outDir: 'dist', emptyOutDir: true, target: 'es2022', chunkSizeWarningLimit: 2000 },
});
