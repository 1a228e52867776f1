// The native side answers commands on the thread that also puts the page on screen, so a state
// set just before a long command is drawn only after it. Waiting two frames, and one task more,
// gives the window time to put the first of them on screen (after one frame it often had not).

/** Longest wait, for a page that draws no frames (hidden): then the work just goes on. */
const NO_FRAME_WAIT_MS = 100;

export function afterPaint(): Promise<void> {
  return new Promise((resolve) => {
    const fallback = setTimeout(resolve, NO_FRAME_WAIT_MS);
    if (typeof requestAnimationFrame !== "function") return;
    requestAnimationFrame(() =>
      requestAnimationFrame(() =>
        setTimeout(() => {
          clearTimeout(fallback);
          resolve();
        }, 0),
      ),
    );
  });
}
