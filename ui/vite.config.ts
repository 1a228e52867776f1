import { defineConfig } from "vitest/config";

// No React plugin: JSX goes through Vite's own transform with the automatic runtime.
export default defineConfig({
  oxc: {
    jsx: { runtime: "automatic" },
  },
  build: {
    outDir: "dist",
    emptyOutDir: true,
    rolldownOptions: {
      onwarn(warning, defaultHandler) {
        // React Router marks its modules "use client" for server rendering; irrelevant here.
        if (warning.code === "MODULE_LEVEL_DIRECTIVE") return;
        defaultHandler(warning);
      },
    },
  },
  test: {
    environment: "jsdom",
    globals: true,
    setupFiles: ["./src/test/setup.ts"],
    include: ["src/**/*.test.{ts,tsx}"],
    // A loaded machine may take seconds for what a quiet one does at once; the tests wait on
    // conditions, so a generous limit costs nothing when they hold.
    testTimeout: 60_000,
  },
});
