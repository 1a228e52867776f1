// The dialog extension's start-up script: alert shows a native message and returns at once;
// confirm asks a native question and returns a promise of the answer (true or false).
(() => {
  "use strict";
  const bridge = window.__HOURLOOM__;
  if (!bridge) return;
  const text = (value) => (value === undefined ? "" : String(value));

  window.alert = function alert(message) {
    bridge.invoke("dialog|message", { message: text(message) }).catch((error) => console.error(error));
  };
  window.confirm = function confirm(message) {
    return bridge.invoke("dialog|confirm", { message: text(message) });
  };
})();
