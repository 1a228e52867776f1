// Lint rules of the browser flows: ESLint's recommended checks for Node modules and no import cycles.
import js from "@eslint/js";
import { importX } from "eslint-plugin-import-x";
import globals from "globals";

export default [
  { ignores: ["node_modules/"] },
  js.configs.recommended,
  {
    files: ["**/*.{js,mjs}"],
    languageOptions: { globals: { ...globals.node } },
    plugins: { "import-x": importX },
    rules: {
      "import-x/no-cycle": "error",
      "import-x/no-self-import": "error",
      "no-unused-vars": ["error", { argsIgnorePattern: "^_", varsIgnorePattern: "^_" }],
    },
  },
  {
    // page.evaluate bodies run in the browser
    files: ["**/*.spec.mjs", "harness.mjs"],
    languageOptions: { globals: { ...globals.node, ...globals.browser } },
  },
];
