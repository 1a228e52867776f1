// window.__HOURLOOM__.invoke(cmd, args, options): the page's one way to the native side.
// Each call is one JSON text to the native message handler, answered with {"ok": reply} or
// {"err": text}; the promise resolves with the reply or rejects with the text.
(() => {
  "use strict";
  const handlers = window.webkit && window.webkit.messageHandlers;
  const handler = handlers && handlers.hourloom;
  if (!handler) return;
  const post = handler.postMessage.bind(handler);
  // Proves to the native side that a call comes from this script, not from other content.
  const token = "__HOURLOOM_BRIDGE_TOKEN__";

  function toBase64(bytes) {
    let binary = "";
    for (let i = 0; i < bytes.length; i += 0x8000) {
      binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(binary);
  }

  function requestText(cmd, args, options) {
    const request = { token, cmd: String(cmd) };
    if (args instanceof Uint8Array) request.bytes = toBase64(args);
    else if (args instanceof ArrayBuffer) request.bytes = toBase64(new Uint8Array(args));
    else request.args = args === undefined ? {} : args;
    if (options && options.headers) request.headers = options.headers;
    return JSON.stringify(request);
  }

  function invoke(cmd, args, options) {
    let text;
    try {
      text = requestText(cmd, args, options);
    } catch (error) {
      return Promise.reject(String(error));
    }
    // The native side sends every answer as the text of a rejection: an envelope {"ok": reply}
    // or {"err": text}. A rejection of WebKit's own carries other text, which stays the error.
    const settle = (answer) => {
      let envelope;
      try {
        envelope = JSON.parse(answer);
      } catch {
        throw answer;
      }
      const has = (key) => envelope !== null && typeof envelope === "object" && Object.hasOwn(envelope, key);
      if (has("err")) throw envelope.err;
      if (has("ok")) return envelope.ok;
      throw answer;
    };
    return post(text).then(
      (reply) => settle(String(reply)),
      (error) => settle(String(error && error.message ? error.message : error)),
    );
  }

  Object.defineProperty(window, "__HOURLOOM__", {
    value: Object.freeze({ invoke }),
    writable: false,
    configurable: false,
    enumerable: false,
  });
})();
