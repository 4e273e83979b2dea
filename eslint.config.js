import path from "node:path";
import js from "@eslint/js";
import globals from "globals";
import tseslint from "typescript-eslint";

/**
 * The interface layers from the bottom up. A layer imports those of earlier ranks, never a later
 * rank nor another layer of its own rank. The panels place canvas operations and the import's
 * templates panel; the export dialog and the Drive screens are built of the panels' fields and
 * states; the screens place every region and are imported by `editor/main.tsx` alone.
 */
const INTERFACE_RANKS = [
  ["shell/kit", "shell/messages"],
  ["shell/session", "shell/updates"],
  // The shell's entry: its lower parts together.
  ["shell"],
  ["canvas", "import"],
  ["panels"],
  ["export", "cloud"],
  ["shell/screens"],
];
const SCREENS = "shell/screens";
// Tests and test pages put layers together as the screens do, so they may import upwards; of the
// screens they take only the session wiring.
const TEST_FILES = [
  "editor/**/*.test.{ts,tsx}",
  "editor/**/fixtures.ts",
  "editor/**/testing.ts",
  "editor/**/testing/**",
  "editor/**/browser/**",
  "editor/**/tests/**",
];
const EDITOR = path.join(import.meta.dirname, "editor");
const WIRING = path.join(EDITOR, SCREENS, "wiring");

/** The interface layer a file or import target belongs to, with its rank; null below them. */
function interfaceLayer(file) {
  const rel = path.relative(EDITOR, file).split(path.sep).join("/");
  let found = null;
  INTERFACE_RANKS.forEach((names, rank) => {
    for (const name of names) {
      const inside = rel === name || rel.startsWith(`${name}/`);
      if (inside && (!found || name.length > found.name.length)) found = { name, rank };
    }
  });
  return found;
}

const interfaceOrder = {
  meta: {
    type: "problem",
    schema: [
      {
        type: "object",
        properties: { tests: { type: "boolean" } },
        additionalProperties: false,
      },
    ],
    messages: {
      upward: "'{{from}}' may not import '{{to}}', which is not below it in the interface order.",
      screens: "Only editor/main.tsx imports the screens ('{{to}}').",
    },
  },
  create(context) {
    const tests = context.options[0]?.tests ?? false;
    const here = path.dirname(context.filename);
    const from = interfaceLayer(context.filename);
    const check = (node) => {
      const source = node.source;
      if (source?.type !== "Literal" || typeof source.value !== "string") return;
      if (!source.value.startsWith(".")) return;
      const target = path.resolve(here, source.value);
      const to = interfaceLayer(target);
      if (!to || to.name === from?.name) return;
      if (to.name === SCREENS) {
        const main = from === null && path.relative(EDITOR, context.filename) === "main.tsx";
        if (!main && !(tests && target.replace(/\.tsx?$/, "") === WIRING)) {
          context.report({ node, messageId: "screens", data: { to: source.value } });
        }
        return;
      }
      if (from && !tests && to.rank >= from.rank) {
        context.report({ node, messageId: "upward", data: { from: from.name, to: to.name } });
      }
    };
    return {
      ImportDeclaration: check,
      ExportNamedDeclaration: check,
      ExportAllDeclaration: check,
      ImportExpression: check,
    };
  },
};

// An Intl object made while a module loads holds up the first screen (a segmenter alone takes
// tens of milliseconds to build): they are made on first use, inside a function.
const noIntlAtLoad = {
  meta: {
    type: "problem",
    messages: { atLoad: "Make Intl.{{name}} on first use, not while the module loads." },
  },
  create(context) {
    return {
      NewExpression(node) {
        const callee = node.callee;
        if (callee.type !== "MemberExpression" || callee.object.type !== "Identifier") return;
        if (callee.object.name !== "Intl") return;
        const scope = context.sourceCode.getScope(node).variableScope;
        if (scope.type !== "module" && scope.type !== "global") return;
        const name = callee.property.type === "Identifier" ? callee.property.name : "?";
        context.report({ node, messageId: "atLoad", data: { name } });
      },
    };
  },
};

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
  {
    files: ["editor/**/*.{ts,tsx}"],
    plugins: { startup: { rules: { "no-intl-at-load": noIntlAtLoad } } },
    rules: { "startup/no-intl-at-load": "error" },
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
  // The shell's lower parts are entries of their own, and so are the screens and their wiring;
  // the interface order below decides who may use which.
  const SHELL_ENTRIES = [
    ...["kit", "messages", "session", "updates", "screens"].map((e) => `!../**/shell/${e}`),
    "../**/shell/screens/*",
    "!../**/shell/screens/wiring",
  ];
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
  configs.push(
    {
      files: ["editor/**/*.{ts,tsx}"],
      plugins: { vantile: { rules: { "interface-order": interfaceOrder } } },
      rules: { "vantile/interface-order": "error" },
    },
    {
      files: TEST_FILES,
      rules: { "vantile/interface-order": ["error", { tests: true }] },
    },
  );
  configs.push({
    // The document model stays free of the interface: no React, no DOM.
    files: ["editor/model/**/*.ts"],
    rules: {
      "no-restricted-globals": ["error", "window", "document", "navigator", "localStorage"],
    },
  });
  return configs;
}
