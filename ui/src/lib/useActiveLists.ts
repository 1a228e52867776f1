import { useEffect, useEffectEvent, useRef, useState } from "react";
import { fetchActiveLists, type ActiveLists } from "./masterLists";

const NO_LISTS: ActiveLists = { employees: [], projects: [], foods: [] };

/**
 * The active employees and projects and the meal options, fetched when the page is shown and
 * again whenever `generation` moves on (another database in use). A failure is handed to
 * `logFailure` and leaves all three empty.
 */
export function useActiveLists(
  logFailure: (error: unknown) => void = (error) => console.error(error),
  generation = 0,
): ActiveLists {
  const [lists, setLists] = useState<ActiveLists>(NO_LISTS);
  // Strict mode runs the first effect twice; each generation is asked for once.
  const asked = useRef<number | null>(null);
  const onFailure = useEffectEvent(logFailure);
  useEffect(() => {
    if (asked.current === generation) return;
    asked.current = generation;
    fetchActiveLists()
      .then((next) => {
        if (asked.current === generation) setLists(next);
      })
      .catch((error) => {
        // Lists of the database before would offer ids that mean nothing in this one.
        if (asked.current === generation) setLists(NO_LISTS);
        onFailure(error);
      });
  }, [generation]);
  return lists;
}
