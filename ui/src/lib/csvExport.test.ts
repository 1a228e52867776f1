import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { exportCsvFile } from "./csvExport";
import { installFakeBridge } from "../test/fakeBridge";

let alerts: string[];

beforeEach(() => {
  alerts = [];
  vi.spyOn(window, "alert").mockImplementation((text) => void alerts.push(String(text)));
  vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => {
  vi.restoreAllMocks();
  delete window.__HOURLOOM__;
});

describe("exportCsvFile", () => {
  test("asks for a .csv path, writes the text there as UTF-8 and says so", async () => {
    const fake = installFakeBridge({ "dialog|save": () => "/home/user/März.csv", "fs|write_text_file": () => null });
    await exportCsvFile("Titel …", "daten.csv", "\uFEFFa;b");
    expect(fake.calls[0].args).toEqual({
      options: { title: "Titel …", defaultPath: "daten.csv", filters: [{ name: "CSV", extensions: ["csv"] }] },
    });
    const write = fake.calls[1];
    expect(write.cmd).toBe("fs|write_text_file");
    expect(decodeURIComponent(write.options?.headers?.path ?? "")).toBe("/home/user/März.csv");
    expect(Buffer.from(write.args as Uint8Array).equals(Buffer.from("\uFEFFa;b", "utf8"))).toBe(true);
    expect(alerts).toEqual(["CSV exportiert:\n/home/user/März.csv"]);
  });

  test("a cancelled dialog writes nothing and shows nothing", async () => {
    const fake = installFakeBridge({ "dialog|save": () => null, "fs|write_text_file": () => null });
    await exportCsvFile("Titel …", "daten.csv", "a;b");
    expect(fake.names()).toEqual(["dialog|save"]);
    expect(alerts).toEqual([]);
  });

  test.each([
    ["the write", "No space left on device (os error 28)", { "dialog|save": () => "/media/usb/x.csv" }],
    ["the write", "Permission denied (os error 13)", { "dialog|save": () => "/media/usb/x.csv" }],
    ["the dialog", "Dialog nicht verfügbar", {}],
  ])("a failure of %s (%s) is reported, not announced as exported", async (_step, reason, handlers) => {
    const fail = () => {
      throw reason;
    };
    installFakeBridge({ "dialog|save": fail, "fs|write_text_file": fail, ...handlers });
    await exportCsvFile("Titel …", "daten.csv", "a;b");
    expect(alerts).toEqual([`CSV-Export fehlgeschlagen:\n${reason}`]);
  });
});
