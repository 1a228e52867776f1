import { useState } from "react";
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

  if (native) {
    return <input id={id} type="week" value={value} onChange={(event) => onChange(event.target.value)} />;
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
