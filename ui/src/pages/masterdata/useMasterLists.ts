import { useCallback, useState } from "react";
import { alert } from "../../lib/notices";
import { useOnce } from "../../lib/useOnce";
import { mergePendingRates } from "./masterData";
import { loadMasterLists, type MasterLists } from "./masterDataCommands";
import { LOAD_FAILED, LOAD_FAILED_CONSOLE } from "./texts";

const NO_LISTS: MasterLists = { employees: [], projects: [], foods: [], grades: [] };

/** The four lists, the loading flag and the typed overtime rates; loads once when the page is shown. */
export function useMasterLists() {
  const [loading, setLoading] = useState(true);
  const [lists, setLists] = useState<MasterLists>(NO_LISTS);
  const [pendingRates, setPendingRates] = useState<ReadonlyMap<string, string>>(() => new Map());

  const load = useCallback(async () => {
    setLoading(true);
    try {
      const next = await loadMasterLists();
      setLists(next);
      setPendingRates((pending) => mergePendingRates(pending, next.employees));
    } catch (error) {
      // The lists keep what they showed before.
      console.error(LOAD_FAILED_CONSOLE, error);
      alert(LOAD_FAILED);
    } finally {
      setLoading(false);
    }
  }, []);

  const setPendingRate = useCallback((id: string, text: string) => {
    setPendingRates((pending) => new Map(pending).set(id, text));
  }, []);

  useOnce(() => void load());

  return { loading, ...lists, pendingRates, setPendingRate, load };
}
