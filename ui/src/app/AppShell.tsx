import { useCallback, useMemo, useState } from "react";
import { supportEmailAddress } from "../config";
import { useOnce } from "../lib/useOnce";
import { AppRoutes } from "./AppRoutes";
import { OptionsMenu } from "./OptionsMenu";
import { TopBar } from "./TopBar";
import { AboutDialog } from "./dialogs/AboutDialog";
import { DatabaseDialog } from "./dialogs/DatabaseDialog";
import { FirstStartDialog } from "./dialogs/FirstStartDialog";
import {
  chooseDatabaseLocation,
  confirmDefaultLocation,
  retryDatabase,
  runStartup,
  showDatabaseInfo,
} from "./database";
import {
  DatabaseGeneration,
  INITIAL_APP_VERSION,
  type DbStatus,
  type FrameControls,
  type LocationForm,
} from "./frameState";
import { openSupport } from "./support";
import { checkForUpdates } from "./updates";

/** The application frame: top bar, the pages, and the dialogs that hold the pages back. */
export function AppShell() {
  const [dbStatus, setDbStatus] = useState<DbStatus>("checking");
  const [firstStart, setFirstStart] = useState(false);
  const [pathBusy, setPathBusy] = useState(false);
  const [dbInfoBusy, setDbInfoBusy] = useState(false);
  const [menuOpen, setMenuOpen] = useState(false);
  const [aboutOpen, setAboutOpen] = useState(false);
  const [appVersion, setAppVersion] = useState(INITIAL_APP_VERSION);
  const [dbGeneration, setDbGeneration] = useState(0);

  const frame = useMemo<FrameControls>(
    () => ({
      setDbStatus,
      setFirstStart,
      setPathBusy,
      setDbInfoBusy,
      setAppVersion,
      databaseChanged: () => setDbGeneration((generation) => generation + 1),
    }),
    [],
  );

  useOnce(() => {
    runStartup(frame).catch((error) => console.error(error));
  });

  const chooseLocation = (form: LocationForm) => () => {
    chooseDatabaseLocation(frame, form).catch((error) => console.error(error));
  };
  const closeMenu = useCallback(() => setMenuOpen(false), []);
  const openMenu = useCallback(() => setMenuOpen(true), []);

  const checking = dbStatus === "checking";
  const showPages = !firstStart && dbStatus === "ok";

  return (
    <div className="layout">
      <TopBar
        dbInfoBusy={dbInfoBusy}
        pathBusy={pathBusy}
        checking={checking}
        onDatabaseInfo={() => showDatabaseInfo(frame).catch((error) => console.error(error))}
        onChooseLocation={chooseLocation("topbar")}
        menu={
          <OptionsMenu
            open={menuOpen}
            supportEmailAddress={supportEmailAddress}
            onToggle={() => setMenuOpen((open) => !open)}
            onClose={closeMenu}
            onOpen={openMenu}
            onAbout={() => setAboutOpen(true)}
            onCheckUpdates={() => checkForUpdates(appVersion).catch((error) => console.error(error))}
            onSupport={() => openSupport().catch((error) => console.error(error))}
          />
        }
      />
      <main className="main">
        <DatabaseGeneration.Provider value={dbGeneration}>{showPages && <AppRoutes />}</DatabaseGeneration.Provider>
      </main>
      {firstStart ? (
        <FirstStartDialog
          pathBusy={pathBusy}
          onConfirmDefault={() => confirmDefaultLocation(frame).catch((error) => console.error(error))}
          onChooseLocation={chooseLocation("firstStart")}
        />
      ) : (
        !showPages && (
          <DatabaseDialog
            checking={checking}
            pathBusy={pathBusy}
            onChooseLocation={chooseLocation("missing")}
            onRetry={() => retryDatabase(frame).catch((error) => console.error(error))}
          />
        )
      )}
      {aboutOpen && <AboutDialog appVersion={appVersion} onClose={() => setAboutOpen(false)} />}
    </div>
  );
}
