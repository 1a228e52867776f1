import { afterEach, describe, expect, test } from "vitest";
import { confirmDialog, invokeCommand, messageDialog, openUrl, saveDialog, saveTextFile } from "./bridge";
import { installFakeBridge } from "../test/fakeBridge";

afterEach(() => {
  delete window.__HOURLOOM__;
});

describe("invokeCommand", () => {
  test("sends an empty object when no arguments are given and no options member", async () => {
    const fake = installFakeBridge({ get_app_version: () => "0.2.0" });
    await expect(invokeCommand("get_app_version")).resolves.toBe("0.2.0");
    expect(fake.calls).toEqual([{ cmd: "get_app_version", args: {}, options: undefined, argCount: 2 }]);
  });

  test("passes a byte body and the request options on unchanged", async () => {
    const fake = installFakeBridge({ raw: () => null });
    const body = new Uint8Array([1, 2, 3]);
    const options = { headers: { a: "b" } };
    await invokeCommand("raw", body, options);
    expect(fake.calls[0].args).toBe(body);
    expect(fake.calls[0].options).toBe(options);
  });

  test("rejects with the command's error text unchanged", async () => {
    installFakeBridge({
      save_timesheet: () => {
        throw "Ungültige Woche";
      },
    });
    await expect(invokeCommand("save_timesheet", { payload: {} })).rejects.toBe("Ungültige Woche");
  });

  test("rejects instead of throwing when no bridge is injected", async () => {
    delete window.__HOURLOOM__;
    await expect(invokeCommand("get_app_version")).rejects.toEqual(expect.any(String));
  });
});

describe("extension operations", () => {
  const cases: [string, () => Promise<unknown>, string, unknown][] = [
    ["save dialog without options", () => saveDialog(), "dialog|save", { options: {} }],
    [
      "save dialog with all options",
      () =>
        saveDialog({
          title: "T",
          defaultPath: "a.csv",
          filters: [{ name: "CSV", extensions: ["csv"] }],
        }),
      "dialog|save",
      { options: { title: "T", defaultPath: "a.csv", filters: [{ name: "CSV", extensions: ["csv"] }] } },
    ],
    [
      "save dialog drops unset members",
      () => saveDialog({ title: undefined, defaultPath: "x.db" }),
      "dialog|save",
      { options: { defaultPath: "x.db" } },
    ],
    [
      "message with a text as title",
      () => messageDialog("Hallo", "Titel"),
      "dialog|message",
      { message: "Hallo", title: "Titel" },
    ],
    [
      "message with an options object",
      () => messageDialog("Hallo", { kind: "error", okLabel: "OK" }),
      "dialog|message",
      { message: "Hallo", kind: "error", okButtonLabel: "OK" },
    ],
    ["message alone", () => messageDialog("Hallo"), "dialog|message", { message: "Hallo" }],
    [
      "confirm with labels",
      () => confirmDialog("Löschen?", { title: "T", kind: "warning", okLabel: "Ja", cancelLabel: "Nein" }),
      "dialog|confirm",
      { message: "Löschen?", title: "T", kind: "warning", okButtonLabel: "Ja", cancelButtonLabel: "Nein" },
    ],
    [
      "confirm with a text as title",
      () => confirmDialog("Sicher?", "Frage"),
      "dialog|confirm",
      { message: "Sicher?", title: "Frage" },
    ],
    [
      "a destructive confirm",
      () => confirmDialog("Verwerfen?", { destructive: true }),
      "dialog|confirm",
      { message: "Verwerfen?", destructive: true },
    ],
    [
      "a confirm that destroys nothing",
      () => confirmDialog("?", { destructive: false }),
      "dialog|confirm",
      { message: "?" },
    ],
    ["open URL", () => openUrl("mailto:a@b.example"), "opener|open_url", { url: "mailto:a@b.example" }],
    [
      "open URL with a program",
      () => openUrl("https://x.example", "firefox"),
      "opener|open_url",
      { url: "https://x.example", with: "firefox" },
    ],
  ];

  test.each(cases)("%s", async (_name, run, cmd, args) => {
    const fake = installFakeBridge({ [cmd]: () => null });
    await run();
    expect(fake.calls).toHaveLength(1);
    expect(fake.calls[0].cmd).toBe(cmd);
    // toStrictEqual fails on members that are present but undefined.
    expect(fake.calls[0].args).toStrictEqual(args);
    expect(fake.calls[0].argCount).toBe(2);
  });

  test("the save options arrive read-only and the caller's object stays untouched", async () => {
    const fake = installFakeBridge({ "dialog|save": () => "/tmp/x.db" });
    const mine = { title: "T" };
    await expect(saveDialog(mine)).resolves.toBe("/tmp/x.db");
    const sent = (fake.calls[0].args as { options: object }).options;
    expect(Object.isFrozen(sent)).toBe(true);
    expect(Object.isFrozen(mine)).toBe(false);
  });

  test("a cancelled save dialog gives null", async () => {
    installFakeBridge({ "dialog|save": () => null });
    await expect(saveDialog()).resolves.toBeNull();
  });

  test.each([
    [true, true],
    [false, false],
    [null, false],
  ])("confirm reply %s gives %s", async (reply, expected) => {
    installFakeBridge({ "dialog|confirm": () => reply });
    await expect(confirmDialog("?")).resolves.toBe(expected);
  });

  test("a refused operation rejects with the shell's text", async () => {
    installFakeBridge({
      "opener|open_url": () => {
        throw "operation opener|open_url is not allowed";
      },
    });
    await expect(openUrl("file:///etc/passwd")).rejects.toBe("operation opener|open_url is not allowed");
  });
});

describe("saveTextFile", () => {
  test("sends the text as UTF-8 bytes with the encoded path header", async () => {
    const fake = installFakeBridge({ "fs|write_text_file": () => null });
    const path = "C:\\Users\\Jörg\\Berichte & Lohn\\report 1.csv";
    const text = "\uFEFFName;Betrag\nMüller;1.234,50 €\n";
    await saveTextFile(path, text);
    const call = fake.calls[0];
    expect(call.cmd).toBe("fs|write_text_file");
    // jsdom's globals live in another realm than Node's TextEncoder, so check the tag.
    expect(Object.prototype.toString.call(call.args)).toBe("[object Uint8Array]");
    expect(new TextDecoder("utf-8", { ignoreBOM: true }).decode(call.args as Uint8Array)).toBe(text);
    expect(Array.from((call.args as Uint8Array).slice(0, 3))).toEqual([0xef, 0xbb, 0xbf]);
    expect(call.options).toStrictEqual({ headers: { path: encodeURIComponent(path) } });
    expect(decodeURIComponent(call.options!.headers!.path)).toBe(path);
  });

  test("fails with the extension's error", async () => {
    installFakeBridge({
      "fs|write_text_file": () => {
        throw "Permission denied (os error 13)";
      },
    });
    await expect(saveTextFile("/x", "a")).rejects.toBe("Permission denied (os error 13)");
  });
});
