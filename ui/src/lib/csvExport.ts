import { saveDialog, saveTextFile } from "./bridge";
import { alert } from "./notices";

/**
 * Asks where to save a CSV file and writes it. A cancelled dialog does nothing; a failed dialog
 * or write is reported, since the user must not believe a file was written when it was not.
 */
export async function exportCsvFile(title: string, defaultPath: string, text: string): Promise<void> {
  try {
    const path = await saveDialog({
      title,
      defaultPath,
      filters: [{ name: "CSV", extensions: ["csv"] }],
    });
    if (!path) return;
    await saveTextFile(path, text);
    alert(`CSV exportiert:\n${path}`);
  } catch (error) {
    console.error("CSV-Export fehlgeschlagen:", error);
    alert(`CSV-Export fehlgeschlagen:\n${String(error)}`);
  }
}
