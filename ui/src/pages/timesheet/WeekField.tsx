import { useState } from "react";
import { isWeekText } from "./dates";
import { WEEK_PLACEHOLDER } from "./texts";
import { weekInputSupported } from "./weekInput";

interface WeekFieldProps {
  id: string;
  /** The chosen week as a week text, e.g. "2025-W02". */
  value: string;
  /** Called with a whole week text, or "" when the field is emptied: the values a week picker gives. */
  onChange: (next: string) => void;
}

/**
 * The week picker; where the engine cannot edit a week input, a text field taking "2025-W02".
 * Text being typed is kept in the field only; a whole week text (or an emptied field) is passed on,
 * and leaving the field with an unfinished text shows the chosen week again, so the field never
 * shows a week other than the one whose dates are on screen.
 */
export function WeekField({ id, value, onChange }: WeekFieldProps) {
  const [native] = useState(() => weekInputSupported());
  const [draft, setDraft] = useState<string | null>(null);

  if (native) {
    return <input id={id} type="week" value={value} onChange={(event) => onChange(event.target.value)} />;
  }
  const onText = (text: string) => {
    if (text === "" || isWeekText(text)) {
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
    />
  );
}
