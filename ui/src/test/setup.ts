import "@testing-library/jest-dom/vitest";
import { cleanup, configure } from "@testing-library/react";
import { afterEach } from "vitest";

// jsdom lays nothing out and has no scrolling; the page's calls need not fail there.
Element.prototype.scrollIntoView ??= function scrollIntoView() {};

// waitFor and findBy return as soon as their condition holds; the limit only decides when a
// condition that never holds fails, and a busy machine needs more than the default second.
configure({ asyncUtilTimeout: 10_000 });

afterEach(() => {
  cleanup();
});
