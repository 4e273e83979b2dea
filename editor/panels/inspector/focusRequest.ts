// The editor raises a counter each time the canvas asks to edit a text. The content area takes
// the focus for each new value once: a text inspector that is merely shown again (another
// element selected, the panel rebuilt) must not steal the keys from the canvas.
let handled = 0;

/** Whether this request is new; it counts as handled from now on. */
export function takeFocusRequest(request: number): boolean {
  if (request === 0) {
    // A new editor screen counts from 0 again.
    handled = 0;
    return false;
  }
  if (request === handled) return false;
  handled = request;
  return true;
}
