import { useState } from "react";
import { afterPaint } from "./afterPaint";
import type { DateRangeArgs } from "./commands";
import { alert } from "./notices";

interface RangeLoadOptions {
  /** The range the page opens with. */
  initialRange: () => DateRangeArgs;
  /** Fetches the range's data and puts it on the page; a rejection keeps what is shown. */
  load: (range: DateRangeArgs) => Promise<void>;
  /** The notice the user gets when the load fails. */
  failedNotice: string;
  logFailure?: (error: unknown) => void;
}

/** The from/to fields' values and a load of that range that shows "loading" while it runs. */
export type RangeLoad = ReturnType<typeof useRangeLoad>;

export function useRangeLoad({
  initialRange,
  load,
  failedNotice,
  logFailure = (error) => console.error(error),
}: RangeLoadOptions) {
  const [initial] = useState(initialRange);
  const [from, setFrom] = useState(initial.from);
  const [to, setTo] = useState(initial.to);
  const [loading, setLoading] = useState(false);

  async function reload() {
    setLoading(true);
    try {
      // The loading state on screen before the commands hold the window's thread.
      await afterPaint();
      await load({ from, to });
    } catch (error) {
      logFailure(error);
      alert(failedNotice);
    } finally {
      setLoading(false);
    }
  }

  return { from, setFrom, to, setTo, loading, reload };
}
