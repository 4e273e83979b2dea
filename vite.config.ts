import { fileURLToPath } from "node:url";
import { defineConfig } from "vite";
import react from "@vitejs/plugin-react";

const here = (p: string) => fileURLToPath(new URL(p, import.meta.url));

// The native host embeds every file of dist/ and serves it under vantile://localhost/.
export default defineConfig({
  root: here("./editor"),
  base: "/",
  publicDir: here("./manifest/public"),
  plugins: [react()],
  build: {
    outDir: here("./dist"),
    emptyOutDir: true,
    // The host serves files by exact path; inlined assets would need a looser content policy.
    assetsInlineLimit: 0,
    modulePreload: { polyfill: false },
    reportCompressedSize: false,
    chunkSizeWarningLimit: 4096,
  },
  server: { port: 1420, strictPort: true },
});
