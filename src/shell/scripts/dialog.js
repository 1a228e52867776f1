// The dialog extension's start-up script: alert shows a native message and returns at once;
// confirm asks a native question and returns a promise of the answer (true or false); a second
// argument {destructive: true} makes the safe answer the question's default button.
(() => {
  "use strict";
  const bridge = window.__HOURLOOM__;
  if (!bridge) return;
  const text = (value) => (value === undefined ? "" : String(value));

  window.alert = function alert(message) {
    bridge.invoke("dialog|message", { message: text(message) }).catch((error) => console.error(error));
  };
  window.confirm = function confirm(message, options) {
    const args = { message: text(message) };
    if (options && options.destructive === true) args.destructive = true;
    return bridge.invoke("dialog|confirm", args);
  };
})();
