import { useCallback, useState } from "react";
import { alert } from "../../lib/notices";
import { useOnce } from "../../lib/useOnce";
import { mergePendingRates } from "./masterData";
import { loadMasterLists, type MasterLists } from "./masterDataCommands";
import { LOAD_FAILED, LOAD_FAILED_CONSOLE } from "./texts";

const NO_LISTS: MasterLists = { employees: [], projects: [], foods: [], grades: [] };

/**
 * The four lists, the loading flag and the typed overtime rates; loads once when the page is shown.
 * `loading` holds only until the first load has ended: a reload after a change keeps the lists on
 * screen until the new ones replace them, so the page neither collapses nor loses its scroll
 * position under the pointer.
 */
export function useMasterLists() {
  const [loaded, setLoaded] = useState(false);
  const [lists, setLists] = useState<MasterLists>(NO_LISTS);
  const [pendingRates, setPendingRates] = useState<ReadonlyMap<string, string>>(() => new Map());

  const load = useCallback(async () => {
    try {
      const next = await loadMasterLists();
      setLists(next);
      setPendingRates((pending) => mergePendingRates(pending, next.employees));
    } catch (error) {
      // The lists keep what they showed before.
      console.error(LOAD_FAILED_CONSOLE, error);
      alert(LOAD_FAILED);
    } finally {
      setLoaded(true);
    }
  }, []);

  const setPendingRate = useCallback((id: string, text: string) => {
    setPendingRates((pending) => new Map(pending).set(id, text));
  }, []);

  useOnce(() => void load());

  return { loading: !loaded, ...lists, pendingRates, setPendingRate, load };
}
