/// <reference types="vitest/config" />
import { defineConfig } from 'vite';
import tailwindcss from '@tailwindcss/vite';
import react from '@vitejs/plugin-react';

// Test files that read and write the local backend's demo account.
const LIVE = ['test/**/*.live.test.{ts,tsx}', 'test/mainScreen.test.tsx'];

export default defineConfig({
  plugins: [react(), tailwindcss()],
  // Everything the page needs comes from the module graph; nothing is copied verbatim.
  publicDir: false,
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    // The shell serves the page from its own embedded table, which has no use for maps.
    sourcemap: false,
    // The web view is a current WebKitGTK; no legacy syntax lowering or preload polyfill.
    target: 'es2022',
    modulePreload: { polyfill: false },
    // The shell compresses every file itself; the report only adds noise to the CMake log.
    reportCompressedSize: false,
    // One application module of about half a megabyte is the intended shape.
    chunkSizeWarningLimit: 600,
  },
  test: {
    environment: 'jsdom',
    // The browser tests' fixture pages are built, not run by Vitest.
    exclude: ['test/e2e/**', 'node_modules/**'],
    globalSetup: ['test/backend.setup.ts'],
    setupFiles: ['test/setup.ts'],
    restoreMocks: true,
    // Threads start faster than forked processes, and nothing here needs its own process.
    pool: 'threads',
    projects: [
      {
        extends: true,
        test: { name: 'unit', include: ['test/**/*.test.{ts,tsx}'], exclude: [...LIVE, 'test/e2e/**'] },
      },
      {
        // These share the one demo account of the local backend, so they take turns.
        extends: true,
        test: { name: 'live', include: LIVE, fileParallelism: false },
      },
    ],
  },
});
