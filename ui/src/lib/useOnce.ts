import { useEffect, useEffectEvent, useRef } from "react";

/**
 * Runs `start` once when the component is first shown. Strict mode runs effects twice in
 * development, and a start that talks to the native side must not be sent twice.
 */
export function useOnce(start: () => void): void {
  const onStart = useEffectEvent(start);
  const started = useRef(false);
  useEffect(() => {
    if (started.current) return;
    started.current = true;
    onStart();
  }, []);
}
