import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, test, vi } from "vitest";
import { checkForUpdates, decideUpdate, isNewerVersion, parseServerVersion, updateFailureText } from "./updates";
import { installFakeBridge } from "../test/fakeBridge";
import { closedLoopbackAddress, startLoopbackServer } from "../test/loopbackServer";

describe("version text from the server", () => {
  test.each([
    ["0.3.0", "0.3.0"],
    ["0.3.0\n", "0.3.0"],
    ["  1.2.3\r\n", "1.2.3"],
    ["10.20.30", "10.20.30"],
    ["v0.3.0", null],
    ["0.3", null],
    ["", null],
    ["   \n", null],
    ["0.3.0.1", null],
    ["0..3", null],
    ["0.3.0-beta", null],
    ["0.3.0\n0.4.0", null],
    ["١.٢.٣", null], // digits of other scripts are not version numbers
    ["0. 3.0", null],
  ])("%j -> %j", (body, expected) => {
    expect(parseServerVersion(body)).toBe(expected);
  });
});

describe("version comparison", () => {
  test.each([
    ["0.3.0", "0.2.0", true],
    ["0.2.0", "0.2.0", false],
    ["0.1.9", "0.2.0", false],
    ["0.10.0", "0.9.9", true],
    ["0.9.9", "0.10.0", false],
    ["1.0.0", "0.99.99", true],
    ["0.2.1", "0.2.0", true],
    ["0.2.10", "0.2.9", true],
    ["00.3.0", "0.2.0", true],
    ["0.2.0", "0.2.01", false],
  ])("%s newer than %s: %s", (remote, current, expected) => {
    expect(isNewerVersion(remote, current)).toBe(expected);
  });

  test.each([
    ["0.3.0\n", "0.2.0", { kind: "newer", remote: "0.3.0" }],
    ["0.2.0", "0.2.0", { kind: "current" }],
    ["0.1.0", "0.2.0", { kind: "current" }],
    ["0.3", "0.2.0", { kind: "invalid" }],
  ])("decision for %j against %s", (body, current, expected) => {
    expect(decideUpdate(body, current)).toEqual(expected);
  });
});

describe("checkForUpdates against a download server", () => {
  let server: Awaited<ReturnType<typeof startLoopbackServer>>;
  let alerts: string[];
  let questions: string[];
  let answer: boolean;
  let consoleError: ReturnType<typeof vi.spyOn>;

  beforeAll(async () => {
    server = await startLoopbackServer();
  });
  afterAll(async () => {
    await server.close();
  });

  beforeEach(() => {
    server.requests.length = 0;
    alerts = [];
    questions = [];
    answer = false;
    vi.spyOn(window, "alert").mockImplementation((text) => void alerts.push(String(text)));
    // The shell's confirm returns a promise of the answer.
    vi.spyOn(window, "confirm").mockImplementation(
      (text) => (questions.push(String(text)), Promise.resolve(answer)) as unknown as boolean,
    );
    consoleError = vi.spyOn(console, "error").mockImplementation(() => {});
  });
  afterEach(() => {
    vi.restoreAllMocks();
    delete window.__HOURLOOM__;
  });

  test("asks for a newer version and installs it only after the user agrees", async () => {
    const fake = installFakeBridge({ install_update_msi: () => null });
    server.answer(200, "0.3.0\n");
    answer = true;
    await checkForUpdates("0.2.0", server.address);

    expect(server.requests).toHaveLength(1);
    expect(server.requests[0].method).toBe("GET");
    expect(server.requests[0].url).toBe("/downloads/version.txt");
    // cache mode "no-store" makes the client ask past every cache
    expect(server.requests[0].headers["cache-control"]).toBe("no-cache");
    expect(questions).toEqual([
      "Eine neue Version (0.3.0) ist verfügbar!\nDeine aktuelle Version: 0.2.0\n\n" +
        "Möchtest du das Update jetzt direkt herunterladen und installieren? (Die App schließt sich dabei selbst)",
    ]);
    expect(fake.calls.map((c) => [c.cmd, c.args])).toEqual([
      ["install_update_msi", { url: `${server.address}/downloads/Hourloom-latest.msi` }],
    ]);
    expect(alerts).toEqual([]);
  });

  test("declining the offer calls no command and shows nothing", async () => {
    const fake = installFakeBridge({ install_update_msi: () => null });
    server.answer(200, "0.10.0");
    await checkForUpdates("0.9.9", server.address);
    expect(questions).toHaveLength(1);
    expect(fake.calls).toEqual([]);
    expect(alerts).toEqual([]);
  });

  test.each([
    ["the same version", "0.2.0"],
    ["an older version", "0.1.5\n"],
  ])("%s gives the up-to-date notice", async (_name, body) => {
    const fake = installFakeBridge();
    server.answer(200, body);
    await checkForUpdates("0.2.0", server.address);
    expect(alerts).toEqual(["Deine App ist auf dem neuesten Stand (Version 0.2.0)."]);
    expect(questions).toEqual([]);
    expect(fake.calls).toEqual([]);
  });

  test.each([
    [404, "0.3.0", "Server antwortete mit Status: 404"],
    [500, "", "Server antwortete mit Status: 500"],
    [200, "v0.3.0", "Ungültiges Versionsformat vom Server empfangen."],
    [200, "0.3", "Ungültiges Versionsformat vom Server empfangen."],
    [200, "", "Ungültiges Versionsformat vom Server empfangen."],
  ])("status %i with %j fails with %j", async (status, body, reason) => {
    installFakeBridge();
    server.answer(status, body);
    await checkForUpdates("0.2.0", server.address);
    expect(alerts).toEqual([updateFailureText(server.address)]);
    expect(consoleError).toHaveBeenCalledWith("Update-Prüfung fehlgeschlagen:", new Error(reason));
    expect(questions).toEqual([]);
  });

  test("no connection gives the failure notice with the download page", async () => {
    const address = await closedLoopbackAddress();
    await checkForUpdates("0.2.0", address);
    expect(alerts).toEqual([
      "Fehler beim Prüfen auf Updates.\n" +
        "Bitte stelle sicher, dass du mit dem Internet verbunden bist, oder besuche die Download-Seite manuell unter:\n" +
        `${address}/downloads/`,
    ]);
    expect(consoleError.mock.calls[0][0]).toBe("Update-Prüfung fehlgeschlagen:");
  });

  test("a failed installer launch gives the failure notice, not the command's text", async () => {
    installFakeBridge({
      install_update_msi: () => {
        throw "Signaturprüfung fehlgeschlagen";
      },
    });
    server.answer(200, "0.3.0");
    answer = true;
    await checkForUpdates("0.2.0", server.address);
    expect(alerts).toEqual([updateFailureText(server.address)]);
    expect(consoleError).toHaveBeenCalledWith("Update-Prüfung fehlgeschlagen:", "Signaturprüfung fehlgeschlagen");
  });
});
