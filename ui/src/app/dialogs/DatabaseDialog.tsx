import { useFocusReturn } from "../focusReturn";
import { Modal, actionRowStyle } from "./Modal";

interface DatabaseDialogProps {
  checking: boolean;
  pathBusy: boolean;
  onChooseLocation: () => void;
  onRetry: () => void;
}

/** Shown while the database is being checked, or when only the in-memory fallback is open. */
export function DatabaseDialog({ checking, pathBusy, onChooseLocation, onRetry }: DatabaseDialogProps) {
  const locationButton = useFocusReturn(pathBusy);
  // Each view is a dialog of its own (the keys): the one that opens takes the focus to its first button.
  if (checking) {
    return (
      <Modal key="checking" title="Prüfe Datenbank …">
        <p>Bitte einen Moment …</p>
      </Modal>
    );
  }
  return (
    <Modal key="missing" title="Datenbank nicht gefunden">
      <p style={{ margin: "8px 0 12px" }}>
        Die zuletzt verwendete Datei-Datenbank konnte nicht geöffnet werden. Häufige Ursache: Das USB-Laufwerk ist nicht
        verbunden. Momentan läuft die App im <b>In-Memory-Fallback</b> (nicht persistent).
      </p>
      <div className="modal-actions" style={actionRowStyle}>
        <button type="button" ref={locationButton} disabled={pathBusy} onClick={onChooseLocation}>
          {pathBusy ? "Speicherort…" : "Speicherort wählen …"}
        </button>
        <button type="button" className="btn-primary" onClick={onRetry}>
          Erneut versuchen
        </button>
      </div>
      <div className="muted" style={{ marginTop: 8 }}>
        Tipp: USB-Laufwerk einstecken und „Erneut versuchen“ klicken – oder „Speicherort wählen …“.
      </div>
    </Modal>
  );
}
