// A rename of the open project reaches its recent entry at once, on disk too.
import { setup, settle, storedRecents } from "./fixtures";

describe("renaming the open project", () => {
  it("renames its recent entry in the list and in the stored recents", async () => {
    const s = await setup();
    await s.controller.api.create();
    const id = s.controller.api.project!.id;
    s.controller.api.renameProject("  Verano  ");
    await settle();
    await settle();
    const named = (list: readonly { projectId: string; name: string }[]) =>
      list.filter((r) => r.projectId === id).map((r) => r.name);
    expect(named(s.controller.api.recents)).toEqual(["Verano"]);
    expect(named(await storedRecents(s.host))).toEqual(["Verano"]);
    // Emptied, it is untitled again.
    s.controller.api.renameProject("");
    await settle();
    await settle();
    expect(named(await storedRecents(s.host))).toEqual(["Sin título"]);
  });
});
