// The opener extension's start-up script: a primary-button click on a link to another origin
// with the scheme http:, https:, mailto: or tel: goes to the system's handler, when no other
// handler stopped the click, the link opens in a new window or Ctrl or Shift is held, and neither
// Alt nor Meta is held.
(() => {
  "use strict";
  const bridge = window.__HOURLOOM__;
  if (!bridge) return;
  const schemes = ["http:", "https:", "mailto:", "tel:"];

  window.addEventListener("click", (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.altKey || event.metaKey) return;
    const link = event
      .composedPath()
      .find((node) => node instanceof Element && node.localName === "a" && typeof node.href === "string");
    if (!link || !link.href) return;
    let url;
    try {
      url = new URL(link.href);
    } catch {
      return;
    }
    const sameOrigin = url.protocol === window.location.protocol && url.host === window.location.host;
    if (!schemes.includes(url.protocol) || sameOrigin) return;
    if (!(link.target === "_blank" || event.ctrlKey || event.shiftKey)) return;
    event.preventDefault();
    bridge.invoke("opener|open_url", { url: url.href }).catch((error) => console.error(error));
  });
})();
