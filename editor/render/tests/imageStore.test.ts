import { createImageStore } from "../imageStore";

describe("image store", () => {
  it("holds images by key and replaces a key put again", () => {
    const store = createImageStore<string>();
    expect(store.has("a")).toBe(false);
    expect(store.get("a")).toBeUndefined();
    store.set("a", "first");
    store.set("a", "second");
    expect(store.get("a")).toBe("second");
    expect(store.has("a")).toBe(true);
  });

  it("calls listeners in registration order, without the removed ones", () => {
    const store = createImageStore();
    const heard: string[] = [];
    store.subscribe(() => heard.push("a"));
    const stopB = store.subscribe(() => heard.push("b"));
    store.subscribe(() => heard.push("c"));
    store.notifyChanged();
    stopB();
    store.notifyChanged();
    expect(heard).toEqual(["a", "b", "c", "a", "c"]);
  });

  it("lets every listener hear the news when one fails, then reports the failure", () => {
    const store = createImageStore();
    const heard: string[] = [];
    store.subscribe(() => {
      throw new Error("miniatura rota");
    });
    store.subscribe(() => heard.push("canvas"));
    expect(() => store.notifyChanged()).toThrow("miniatura rota");
    expect(heard).toEqual(["canvas"]);
  });

  it("does not disturb a round when a listener registers or removes another", () => {
    const store = createImageStore();
    const heard: string[] = [];
    let stopSecond = () => {};
    store.subscribe(() => {
      heard.push("first");
      stopSecond();
      store.subscribe(() => heard.push("late"));
    });
    stopSecond = store.subscribe(() => heard.push("second"));
    store.notifyChanged();
    expect(heard).toEqual(["first", "second"]);
  });
});
