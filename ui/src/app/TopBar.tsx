import { NavLink } from "react-router";
import type { ReactNode } from "react";
import { useFocusReturn } from "./focusReturn";

const NAV_ENTRIES = [
  { to: "/", label: "Eingabe", end: true },
  { to: "/masterdata", label: "Stammdaten", end: false },
  { to: "/reports", label: "Reports", end: false },
  { to: "/payroll", label: "Lohnkosten", end: false },
];

interface TopBarProps {
  dbInfoBusy: boolean;
  pathBusy: boolean;
  checking: boolean;
  onDatabaseInfo: () => void;
  onChooseLocation: () => void;
  menu: ReactNode;
}

export function TopBar({ dbInfoBusy, pathBusy, checking, onDatabaseInfo, onChooseLocation, menu }: TopBarProps) {
  const infoButton = useFocusReturn(dbInfoBusy);
  const locationButton = useFocusReturn(pathBusy || checking);
  return (
    <header className="topbar">
      <div className="brand">Hourloom</div>
      <nav className="nav">
        {NAV_ENTRIES.map((entry) => (
          <NavLink
            key={entry.to}
            to={entry.to}
            end={entry.end}
            className={({ isActive }) => (isActive ? "link active" : "link")}
          >
            {entry.label}
          </NavLink>
        ))}
      </nav>
      <div style={{ marginLeft: "auto", display: "flex", gap: 8, alignItems: "center" }}>
        <button type="button" ref={infoButton} disabled={dbInfoBusy} onClick={onDatabaseInfo}>
          {dbInfoBusy ? "DB-Info…" : "DB-Info"}
        </button>
        <button type="button" ref={locationButton} disabled={pathBusy || checking} onClick={onChooseLocation}>
          {pathBusy ? "Speicherort…" : "Speicherort wählen …"}
        </button>
        {menu}
      </div>
    </header>
  );
}
