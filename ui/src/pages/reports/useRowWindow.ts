// Which rows of a long list of equally tall rows lie in or near the viewport. A year's report has
// over a thousand groups; laying out only the rows in view keeps drawing and every filter switch
// cheap. The list scrolls with the page (or any scrolling ancestor), so scrolls are caught on the
// window in the capture phase, where those of every element arrive.
import { useLayoutEffect, useState, type RefObject } from "react";

/** Rows drawn beyond each edge of the viewport, so a scroll shows drawn rows at once. */
const OVERSCAN_ROWS = 20;

export interface RowWindow {
  first: number;
  /** One past the last drawn row. */
  end: number;
}

/**
 * The drawn range of `count` rows of `rowHeight` px that start `offset` px below the top of the
 * element in `anchor`.
 */
export function useRowWindow(
  anchor: RefObject<HTMLElement | null>,
  count: number,
  rowHeight: number,
  offset: number,
): RowWindow {
  const [range, setRange] = useState<RowWindow>({ first: 0, end: Math.min(count, 2 * OVERSCAN_ROWS) });

  useLayoutEffect(() => {
    const update = () => {
      const element = anchor.current;
      if (!element) return;
      const top = element.getBoundingClientRect().top + offset;
      const first = Math.max(0, Math.floor(-top / rowHeight) - OVERSCAN_ROWS);
      const end = Math.min(count, Math.ceil((window.innerHeight - top) / rowHeight) + OVERSCAN_ROWS);
      const next = { first: Math.min(first, end), end };
      setRange((current) => (current.first === next.first && current.end === next.end ? current : next));
    };
    update();
    window.addEventListener("scroll", update, { capture: true, passive: true });
    window.addEventListener("resize", update);
    return () => {
      window.removeEventListener("scroll", update, { capture: true });
      window.removeEventListener("resize", update);
    };
  }, [anchor, count, rowHeight, offset]);

  return range;
}
