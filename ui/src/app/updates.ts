// Update check against the download server: read its version text, compare it with ours and,
// if the user agrees, let the native side fetch, verify and install the package.

import { updateServerAddress } from "../config";
import { installUpdateMsi } from "../lib/commands";
import { alert, confirm } from "../lib/notices";

const VERSION_PATTERN = /^\d+\.\d+\.\d+$/;

export const INVALID_VERSION_FORMAT = "Ungültiges Versionsformat vom Server empfangen.";

export type UpdateDecision = { kind: "invalid" } | { kind: "newer"; remote: string } | { kind: "current" };

/** The server's version text, trimmed, or null when it is not three dot-separated digit groups. */
export function parseServerVersion(body: string): string | null {
  const text = body.trim();
  return VERSION_PATTERN.test(text) ? text : null;
}

/** Compares part by part as numbers, so 0.10.0 is newer than 0.9.9. */
export function isNewerVersion(remote: string, current: string): boolean {
  const r = remote.split(".").map(Number);
  const c = current.split(".").map(Number);
  for (let i = 0; i < 3; i++) {
    if (r[i] > c[i]) return true;
    if (r[i] !== c[i]) return false;
  }
  return false;
}

export function decideUpdate(body: string, current: string): UpdateDecision {
  const remote = parseServerVersion(body);
  if (remote === null) return { kind: "invalid" };
  return isNewerVersion(remote, current) ? { kind: "newer", remote } : { kind: "current" };
}

export function updateOfferText(remote: string, current: string): string {
  return [
    `Eine neue Version (${remote}) ist verfügbar!`,
    `Deine aktuelle Version: ${current}`,
    "",
    "Möchtest du das Update jetzt direkt herunterladen und installieren? (Die App schließt sich dabei selbst)",
  ].join("\n");
}

export function upToDateText(current: string): string {
  return `Deine App ist auf dem neuesten Stand (Version ${current}).`;
}

export function updateFailureText(serverAddress: string): string {
  return [
    "Fehler beim Prüfen auf Updates.",
    "Bitte stelle sicher, dass du mit dem Internet verbunden bist, oder besuche die Download-Seite manuell unter:",
    `${serverAddress}/downloads/`,
  ].join("\n");
}

export async function checkForUpdates(appVersion: string, serverAddress: string = updateServerAddress): Promise<void> {
  try {
    // The version text changes with every release: never take it from a cache.
    const response = await fetch(`${serverAddress}/downloads/version.txt`, {
      method: "GET",
      cache: "no-store",
    });
    if (!response.ok) throw new Error(`Server antwortete mit Status: ${response.status}`);

    const decision = decideUpdate(await response.text(), appVersion);
    if (decision.kind === "invalid") throw new Error(INVALID_VERSION_FORMAT);
    if (decision.kind === "current") {
      alert(upToDateText(appVersion));
      return;
    }
    if (!(await confirm(updateOfferText(decision.remote, appVersion)))) return;
    // The native side verifies the package's signature before it starts the installer; on
    // success the program ends and this call never settles.
    await installUpdateMsi(`${serverAddress}/downloads/Hourloom-latest.msi`);
  } catch (error) {
    console.error("Update-Prüfung fehlgeschlagen:", error);
    alert(updateFailureText(serverAddress));
  }
}
