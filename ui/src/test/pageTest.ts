import { afterEach, beforeEach, vi } from "vitest";

/**
 * The set-up the page tests share, registered for the file that calls it: the page's alerts are
 * recorded (the returned list, emptied before each test), its console errors silenced and, given
 * `now`, the date fixed; afterwards the mocks are restored and the fake bridge removed.
 */
export function setUpPageTests(options: { now?: Date } = {}) {
  const alerts: string[] = [];
  beforeEach(() => {
    alerts.length = 0;
    if (options.now) {
      vi.useFakeTimers({ toFake: ["Date"] });
      vi.setSystemTime(options.now);
    }
    vi.spyOn(window, "alert").mockImplementation((text) => void alerts.push(String(text)));
    vi.spyOn(console, "error").mockImplementation(() => {});
  });
  afterEach(() => {
    vi.useRealTimers();
    vi.restoreAllMocks();
    delete window.__HOURLOOM__;
  });
  return { alerts };
}
