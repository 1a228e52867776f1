import { useEffect, useRef, useState } from "react";
import { isRealIsoWeek } from "./dates";
import { WEEK_PLACEHOLDER } from "./texts";
import { weekInputSupported } from "./weekInput";

interface WeekFieldProps {
  id: string;
  /** The chosen week as a week text, e.g. "2025-W02". */
  value: string;
  /** Called with the week the user chose, as the week picker gives it. */
  onChange: (next: string) => void;
}

// Chromium's week picker changes its value at every digit typed into it ("12" passes week 01 on
// its way), and takes the next digit as a new number after about a second. A week typed with the
// keyboard is therefore chosen only once typing has paused that long, the field is left or Enter
// is pressed; a week picked in the calendar is chosen at once.
const TYPING_PAUSE_MS = 1000;

/**
 * The week picker; where the engine cannot edit a week input, a text field taking "2025-W02".
 * In the text field only a week that exists is passed on: text being typed, cleared or naming a
 * week the year does not have stays in the field, so clearing the field to type anew asks nothing
 * and loads nothing. Leaving the field or pressing Enter shows the chosen week again, so the field
 * never shows a week other than the one whose dates are on screen.
 */
export function WeekField({ id, value, onChange }: WeekFieldProps) {
  const [native] = useState(() => weekInputSupported());
  const [draft, setDraft] = useState<string | null>(null);
  const keyHeld = useRef(false);
  const pause = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => () => clearTimeout(pause.current), []);

  if (native) {
    const choose = (text: string) => {
      clearTimeout(pause.current);
      setDraft(null);
      onChange(text);
    };
    const chooseDraft = () => {
      if (draft !== null) choose(draft);
    };
    return (
      <input
        id={id}
        type="week"
        value={draft ?? value}
        onChange={(event) => {
          const text = event.target.value;
          if (!keyHeld.current) return choose(text);
          setDraft(text);
          clearTimeout(pause.current);
          pause.current = setTimeout(() => choose(text), TYPING_PAUSE_MS);
        }}
        onKeyDown={(event) => {
          keyHeld.current = true;
          if (event.key === "Enter") chooseDraft();
        }}
        onKeyUp={() => {
          keyHeld.current = false;
        }}
        onBlur={() => {
          keyHeld.current = false;
          chooseDraft();
        }}
      />
    );
  }
  const onText = (text: string) => {
    if (isRealIsoWeek(text)) {
      setDraft(null);
      onChange(text);
    } else {
      setDraft(text);
    }
  };
  return (
    <input
      id={id}
      type="text"
      placeholder={WEEK_PLACEHOLDER}
      value={draft ?? value}
      onChange={(event) => onText(event.target.value)}
      onBlur={() => setDraft(null)}
      onKeyDown={(event) => {
        if (event.key === "Enter") setDraft(null);
      }}
    />
  );
}
