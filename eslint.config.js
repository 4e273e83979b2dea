import js from "@eslint/js";
import globals from "globals";
import tseslint from "typescript-eslint";

export default tseslint.config(
  {
    ignores: [
      "node_modules/",
      "dist/",
      "build/",
      "build-*/",
      "assets/generated/",
      "**/*.generated.*",
    ],
  },
  js.configs.recommended,
  ...tseslint.configs.recommended,
  {
    languageOptions: {
      ecmaVersion: 2023,
      sourceType: "module",
      globals: { ...globals.browser, ...globals.node },
    },
    rules: {
      "@typescript-eslint/no-unused-vars": [
        "error",
        { argsIgnorePattern: "^_", varsIgnorePattern: "^_" },
      ],
      "@typescript-eslint/consistent-type-imports": "error",
      eqeqeq: ["error", "always", { null: "ignore" }],
    },
  },
  ...layerRules(),
);

/**
 * The editor's layers. A subsystem imports only the lower ones, and only through their
 * `index.ts` or, in tests, their `testing.ts`; React stays in the interface layers (and the
 * two hooks that bring the playback clock and the live canvas to them).
 */
function layerRules() {
  const LOWER = {
    model: [],
    platform: [],
    catalog: ["model"],
    history: ["model"],
    render: ["model", "catalog"],
    skia: ["model", "catalog", "render"],
    project: ["model", "history", "platform", "catalog", "render", "skia"],
  };
  const INTERFACE = ["shell", "canvas", "panels", "import", "export", "cloud"];
  const ALL = [...Object.keys(LOWER), ...INTERFACE];
  const REACT = ["react", "react-dom", "react/*", "react-dom/*"];
  const REACT_HOOKS = ["editor/render/usePlaybackClock.ts", "editor/skia/useLiveCanvas.ts"];
  // Inner files of another subsystem: anything past its folder but its index and testing entry.
  const innerFiles = (names) =>
    names.flatMap((n) => [`../**/${n}/*`, `!../**/${n}/index`, `!../**/${n}/testing`]);
  const higher = (own) => ALL.filter((n) => n !== own && !LOWER[own].includes(n));
  const configs = Object.keys(LOWER).map((own) => ({
    files: [`editor/${own}/**/*.{ts,tsx}`],
    ignores: REACT_HOOKS,
    rules: {
      "no-restricted-imports": [
        "error",
        {
          patterns: [
            ...REACT,
            ...higher(own).flatMap((n) => [`../**/${n}`, `../**/${n}/**`]),
            ...innerFiles(LOWER[own]),
          ],
        },
      ],
    },
  }));
  configs.push({
    files: REACT_HOOKS,
    rules: {
      "no-restricted-imports": [
        "error",
        {
          patterns: ALL.filter((n) => !["model", "catalog", "render"].includes(n)).flatMap((n) => [
            `../**/${n}`,
            `../**/${n}/**`,
          ]),
        },
      ],
    },
  });
  // The shell's lower parts are entries of their own, so that the panels and dialogs the
  // screens place can use them without importing the screens back.
  const SHELL_ENTRIES = ["kit", "messages", "session", "updates"].map((e) => `!../**/shell/${e}`);
  for (const own of INTERFACE) {
    configs.push({
      files: [`editor/${own}/**/*.{ts,tsx}`],
      rules: {
        "no-restricted-imports": [
          "error",
          { patterns: [...innerFiles(ALL.filter((n) => n !== own)), ...SHELL_ENTRIES] },
        ],
      },
    });
  }
  configs.push({
    // The document model stays free of the interface: no React, no DOM.
    files: ["editor/model/**/*.ts"],
    rules: {
      "no-restricted-globals": ["error", "window", "document", "navigator", "localStorage"],
    },
  });
  return configs;
}
