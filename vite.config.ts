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
  // The Google OAuth client, a build setting (CMake passes it in; see CMakeLists.txt).
  define: {
    __VANTILE_OAUTH_CLIENT__: JSON.stringify({
      clientId: process.env.VANTILE_GOOGLE_CLIENT_ID ?? "",
      clientSecret: process.env.VANTILE_GOOGLE_CLIENT_SECRET ?? "",
    }),
  },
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
