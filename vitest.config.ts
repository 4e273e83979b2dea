import { defineConfig } from "vitest/config";

export default defineConfig({
  test: {
    globals: true,
    include: ["editor/**/*.test.ts", "editor/**/*.test.tsx", "tests/**/*.test.ts"],
    testTimeout: 30_000,
    hookTimeout: 60_000,
    pool: "forks",
    passWithNoTests: true,
    benchmark: { include: ["editor/**/*.bench.ts", "bench/**/*.bench.ts"] },
  },
});
