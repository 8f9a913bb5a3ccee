/// <reference types="vitest/config" />
import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';

export default defineConfig({
  plugins: [react()],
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
  },
  test: {
    environment: 'jsdom',
    include: ['test/**/*.test.{ts,tsx}'],
    restoreMocks: true,
  },
});
