// Injected by the host before any page script: the page's only way to reach native code.
(() => {
  "use strict";
  if (window.__VANTILE_IPC__) return;
  const endpoint = "ipc://localhost/";
  const callbacks = new Map();
  let nextCallback = 1;

  async function invoke(key, args, options) {
    let headers;
    let body;
    if (args instanceof Uint8Array || args instanceof ArrayBuffer) {
      headers = {
        "Content-Type": "application/octet-stream",
        "Vantile-Args": encodeURIComponent(JSON.stringify((options && options.args) || {})),
      };
      body = args;
    } else {
      headers = { "Content-Type": "application/json" };
      body = JSON.stringify(args === undefined ? {} : args);
    }
    let response;
    try {
      response = await fetch(endpoint + encodeURIComponent(key), { method: "POST", headers, body });
    } catch (e) {
      throw "el puente nativo no responde: " + (e && e.message ? e.message : String(e));
    }
    if (!response.ok) throw await response.text();
    const type = response.headers.get("Content-Type") || "";
    if (type.startsWith("application/octet-stream")) return response.arrayBuffer();
    const text = await response.text();
    return text === "" ? null : JSON.parse(text);
  }

  function callback(fn, once = false) {
    const id = nextCallback++;
    callbacks.set(id, { fn, once });
    return id;
  }

  function unregisterCallback(id) {
    callbacks.delete(id);
  }

  // Called by the host to deliver an event.
  function __dispatch(id, message) {
    const entry = callbacks.get(id);
    if (!entry) return;
    if (entry.once) callbacks.delete(id);
    entry.fn(message);
  }

  Object.defineProperty(window, "__VANTILE_IPC__", {
    value: Object.freeze({ invoke, callback, unregisterCallback, __dispatch }),
    writable: false,
    configurable: false,
    enumerable: false,
  });
})();
