#pragma once

namespace zorvanto::platform::gtk {

// Injected at document start into the application's own pages. It gives the
// page `__ZORVANTO_INTERNALS__` with invoke() and listen() and nothing else;
// events come back through a non-enumerable dispatcher on the window.
inline constexpr const char* kPageBridgeScript = R"JS((() => {
  const channel = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.zorvanto;
  if (!channel || window.__ZORVANTO_INTERNALS__) return;
  const handlers = new Map();
  let nextId = 1;
  const invoke = (cmd, args) =>
    channel.postMessage({ cmd: String(cmd), args: args === undefined ? {} : args }).catch((error) => {
      throw error && typeof error.message === 'string' ? error.message : String(error);
    });
  const listen = async (event, handler) => {
    const id = nextId++;
    handlers.set(id, { event, handler });
    try {
      await invoke('plugin:event|listen', { event, handler: id });
    } catch (error) {
      handlers.delete(id);
      throw error;
    }
    let subscribed = true;
    return async () => {
      if (!subscribed) return;
      subscribed = false;
      handlers.delete(id);
      await invoke('plugin:event|unlisten', { event, eventId: id });
    };
  };
  const dispatch = (event, payload) => {
    for (const [id, entry] of [...handlers]) {
      if (entry.event !== event) continue;
      try {
        entry.handler({ event, id, payload });
      } catch (error) {
        console.error(error);
      }
    }
  };
  Object.defineProperty(window, '__zorvantoDispatch', { value: dispatch });
  Object.defineProperty(window, '__ZORVANTO_INTERNALS__', { value: Object.freeze({ invoke, listen }) });
})();)JS";

}  // namespace zorvanto::platform::gtk
