import { describe, expect, test } from "vitest";
import { errorText } from "./errorText";

describe("errorText", () => {
  test.each([
    ["a rejected text", "database is locked", "database is locked"],
    ["an Error", new Error("Zugriff verweigert"), "Zugriff verweigert"],
    ["an object with a message", { message: 42 }, "42"],
    ["an object whose message is null", { message: null }, "[object Object]"],
    ["a number", 7, "7"],
    ["undefined", undefined, "undefined"],
  ])("%s", (_, error, text) => {
    expect(errorText(error)).toBe(text);
  });

  test("words what carries no text with the caller's fallback", () => {
    expect(errorText({ code: 3 }, (other) => JSON.stringify(other))).toBe('{"code":3}');
    expect(errorText("kaputt", () => "fallback")).toBe("kaputt");
  });
});
