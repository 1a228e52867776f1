import { useCallback, useRef, useState } from "react";

type Fields = Record<string, string>;

function sameFields(a: Fields, b: Fields): boolean {
  return Object.keys(a).every((key) => a[key] === b[key]);
}

/**
 * The texts of one add form and its add action. A second press while the form's add is still on
 * its way waits for it and then reads the form as it stands by then: after a successful add the
 * form is empty, so a double click or a second Enter adds nothing more, while a name typed in the
 * meantime is kept and added in turn.
 */
export function useAddForm<F extends Fields>(empty: F, add: (fields: F) => Promise<boolean>, onAdded: () => void) {
  const [fields, setFields] = useState(empty);
  // The texts as typed, for an add that starts after the render that queued it.
  const current = useRef(empty);
  const queue = useRef<Promise<void>>(Promise.resolve());

  const change = useCallback((patch: Partial<F>) => {
    current.current = { ...current.current, ...patch };
    setFields(current.current);
  }, []);

  const submit = useCallback(() => {
    queue.current = queue.current.then(async () => {
      const sent = current.current;
      try {
        if (!(await add(sent))) return;
        // Text typed while the add was on its way stays in the form.
        if (sameFields(current.current, sent)) change(empty);
        onAdded();
      } catch (error) {
        console.error(error);
      }
    });
  }, [add, onAdded, change, empty]);

  return { fields, change, submit };
}
