import { Modal, actionRowStyle } from "./Modal";

interface AboutDialogProps {
  appVersion: string;
  onClose: () => void;
}

export function AboutDialog({ appVersion, onClose }: AboutDialogProps) {
  return (
    <Modal title="Über Hourloom" boxStyle={{ maxWidth: 380, textAlign: "center" }} onEscape={onClose}>
      <p style={{ margin: "4px 0", fontWeight: "bold" }}>Version {appVersion}</p>
      <p className="muted" style={{ fontSize: 13, lineHeight: 1.4 }}>
        Minimalistische Zeiterfassung für Windows.
        <br />
        Entwickelt von Vellmark.
      </p>
      <div className="modal-actions" style={{ ...actionRowStyle, justifyContent: "center", marginTop: 16 }}>
        <button type="button" className="btn-primary" onClick={onClose}>
          Schließen
        </button>
      </div>
    </Modal>
  );
}
