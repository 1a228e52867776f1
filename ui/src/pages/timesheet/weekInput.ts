// Whether the engine that shows the page can edit <input type="week">.
//
// Chromium draws year and week fields with a picker. WebKitGTK knows the type (input.type reads
// "week" and week values are kept and sanitised) but draws nothing inside the box: it stays empty
// and ignores typing. Engines without the type at all read back "text". So the type alone does not
// tell, but the width does: an unstyled week input with a value but no width of its own has no
// fields to show.

const PROBE_STYLE = "position:absolute;visibility:hidden;width:auto;min-width:0;padding:0;border:0";

function probeWidth(doc: Document, type: string, value: string): { type: string; width: number } {
  const input = doc.createElement("input");
  input.type = type;
  input.value = value;
  input.style.cssText = PROBE_STYLE;
  doc.body.appendChild(input);
  const width = input.getBoundingClientRect().width;
  input.remove();
  return { type: input.type, width };
}

export function weekInputSupported(doc: Document = document): boolean {
  const week = probeWidth(doc, "week", "2025-W01");
  if (week.type !== "week") return false;
  const text = probeWidth(doc, "text", "");
  // No layout at all (a text box without width): nothing to measure, so the type is trusted.
  if (text.width <= 0) return true;
  // Chromium's week fields are about as wide as an empty text box; WebKitGTK's are a few pixels.
  return week.width >= text.width / 4;
}
