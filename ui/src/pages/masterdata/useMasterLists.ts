import { useCallback, useContext, useEffect, useRef, useState } from "react";
import { DatabaseGeneration } from "../../app/frameState";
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
 * position under the pointer. Another database in use loads them again: the ids on screen would
 * name other records in the new file.
 */
export function useMasterLists() {
  const [loaded, setLoaded] = useState(false);
  const [lists, setLists] = useState<MasterLists>(NO_LISTS);
  const [pendingRates, setPendingRates] = useState<ReadonlyMap<string, string>>(() => new Map());

  const generation = useContext(DatabaseGeneration);
  const shownGeneration = useRef(generation);

  const load = useCallback(async () => {
    const asked = generation;
    try {
      const next = await loadMasterLists();
      setLists(next);
      setPendingRates((pending) => mergePendingRates(pending, next.employees));
      shownGeneration.current = asked;
    } catch (error) {
      // The lists keep what they showed before, unless they came from another database.
      if (shownGeneration.current !== asked) setLists(NO_LISTS);
      console.error(LOAD_FAILED_CONSOLE, error);
      alert(LOAD_FAILED);
    } finally {
      setLoaded(true);
    }
  }, [generation]);

  const setPendingRate = useCallback((id: string, text: string) => {
    setPendingRates((pending) => new Map(pending).set(id, text));
  }, []);

  useOnce(() => void load());
  useEffect(() => {
    if (shownGeneration.current === generation) return;
    // A rate typed for an employee of the other file must not land on this file's namesake id.
    setPendingRates(new Map());
    void load();
  }, [generation, load]);

  return { loading: !loaded, ...lists, pendingRates, setPendingRate, load };
}
