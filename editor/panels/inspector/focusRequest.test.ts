import { takeFocusRequest } from "./focusRequest";

it("serves each focus request once, and counts again from a new editor's 0", () => {
  const seen = [0, 1, 1, 2, 2, 0, 1].map(takeFocusRequest);
  expect(seen).toEqual([false, true, false, true, false, false, true]);
});
