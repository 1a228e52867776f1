import { useFocusReturn } from "../focusReturn";
import { Modal, actionRowStyle } from "./Modal";

interface FirstStartDialogProps {
  pathBusy: boolean;
  onConfirmDefault: () => void;
  onChooseLocation: () => void;
}

export function FirstStartDialog({ pathBusy, onConfirmDefault, onChooseLocation }: FirstStartDialogProps) {
  const confirmButton = useFocusReturn(pathBusy);
  const otherButton = useFocusReturn(pathBusy);
  return (
    <Modal title="Willkommen beim Hourloom!" boxStyle={{ maxWidth: 500 }}>
      <p style={{ margin: "8px 0 12px", lineHeight: 1.4 }}>
        Da dies dein erster Start ist, richten wir eine neue lokale Datenbank für deine Daten ein. Standardmäßig
        speichern wir die Datei in deinen Dokumenten:
      </p>
      <div
        style={{
          background: "#f5f5f5",
          padding: "8px 12px",
          borderRadius: 8,
          fontFamily: "monospace",
          fontSize: 11,
          marginBottom: 14,
          border: "1px solid #e0e0e0",
          overflowX: "auto",
        }}
      >
        {"Dokumente\\Hourloom\\hourloom.sqlite3"}
      </div>
      <p style={{ margin: "8px 0 16px", fontSize: 12, opacity: 0.85, lineHeight: 1.4 }}>
        Tipp: Du kannst diesen Pfad einfach bestätigen oder einen anderen Ordner (z. B. auf einem USB-Stick oder im
        OneDrive-Ordner für automatische Backups) wählen.
      </p>
      <div className="modal-actions" style={actionRowStyle}>
        <button
          type="button"
          ref={confirmButton}
          className="btn-primary"
          disabled={pathBusy}
          onClick={onConfirmDefault}
        >
          Standardpfad bestätigen
        </button>
        <button type="button" ref={otherButton} disabled={pathBusy} onClick={onChooseLocation}>
          Anderen Speicherort wählen …
        </button>
      </div>
    </Modal>
  );
}
