import { useState } from "react";
import { fetchActiveLists, type ActiveLists } from "./masterLists";
import { useOnce } from "./useOnce";

const NO_LISTS: ActiveLists = { employees: [], projects: [], foods: [] };

/**
 * The active employees and projects and the meal options, fetched once when the page is shown.
 * A failure is handed to `logFailure` and leaves all three empty.
 */
export function useActiveLists(logFailure: (error: unknown) => void = (error) => console.error(error)): ActiveLists {
  const [lists, setLists] = useState<ActiveLists>(NO_LISTS);
  useOnce(() => {
    fetchActiveLists().then(setLists).catch(logFailure);
  });
  return lists;
}
