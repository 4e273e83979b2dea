import { createPlatform, type UpdateHandle } from "../../platform";
import { FakeBridge } from "../../platform/testing";
import { SETTINGS_FILE, readTourSeen, recordTourSeen } from "./tour";
import { UpdaterService, type UpdateState, type UpdaterShell } from "./updater";

const flush = async () => {
  for (let i = 0; i < 10; i++) await new Promise((resolve) => setImmediate(resolve));
};

/** The states an updater goes through, starting with its silent check. */
async function watch(shell: UpdaterShell) {
  const service = new UpdaterService(shell);
  const states: UpdateState[] = [service.state];
  service.subscribe(() => states.push(service.state));
  await flush();
  return { service, states };
}

async function onBridge(update: FakeBridge["update"]) {
  const bridge = await new FakeBridge().prepare();
  bridge.update = update;
  return { bridge, shell: createPlatform(bridge).shell };
}

describe("the updater", () => {
  it("shows nothing after a silent check that finds nothing or fails", async () => {
    const none = await watch({ checkForUpdate: async () => null, restart: async () => undefined });
    expect(none.states).toEqual([{ kind: "quieto" }, { kind: "quieto" }]);
    const failing = await watch({
      checkForUpdate: async () => Promise.reject(new Error("sin red")),
      restart: async () => undefined,
    });
    expect(failing.service.state).toEqual({ kind: "quieto" });
  });

  it("reports a check the user asked for", async () => {
    let answer: () => Promise<UpdateHandle | null> = async () => null;
    const { service, states } = await watch({
      checkForUpdate: () => answer(),
      restart: async () => undefined,
    });
    service.api().buscar();
    await flush();
    expect(states.slice(-2)).toEqual([{ kind: "mirando" }, { kind: "aldia" }]);
    answer = () => Promise.reject("El servidor no responde");
    await service.check(true);
    expect(service.state).toEqual({ kind: "fallo", mensaje: "El servidor no responde" });
    service.api().instalar(); // the failed check forgot the update
    await flush();
    expect(service.state.kind).toBe("fallo");
  });

  it("counts 0, 33, 67 and 100 % of a package of 1000 bytes, then is ready", async () => {
    const { shell, bridge } = await onBridge({
      version: "0.2.0",
      body: "Arreglos",
      contentLength: 1000,
      chunks: [333, 333, 334],
    });
    const { service, states } = await watch(shell);
    expect(service.state).toEqual({ kind: "hay", version: "0.2.0", notas: "Arreglos" });
    service.api().instalar();
    await flush();
    expect(states.filter((s) => s.kind === "bajando")).toEqual(
      [null, 0, 33, 67, 100, 100].map((porcentaje) => ({
        kind: "bajando",
        version: "0.2.0",
        porcentaje,
      })),
    );
    expect(service.state).toEqual({ kind: "lista", version: "0.2.0" });
    service.api().reiniciar();
    await flush();
    expect(bridge.restarts).toBe(1);
  });

  it("shows no percentage for a package without a size, and empty notes when there are none", async () => {
    const { shell } = await onBridge({ version: "0.3.0", chunks: [10, 20] });
    const { service, states } = await watch(shell);
    expect(service.state).toEqual({ kind: "hay", version: "0.3.0", notas: "" });
    await service.install();
    const percentages = states.filter((s) => s.kind === "bajando").map((s) => s.porcentaje);
    expect(percentages.every((p) => p === null)).toBe(true);
    expect(service.state.kind).toBe("lista");
  });

  it("fails the installation with the shell's message", async () => {
    const { shell, bridge } = await onBridge({ version: "0.2.0", contentLength: 10 });
    const { service } = await watch(shell);
    bridge.failWhen((c) => c.key === "plugin:updater|download_and_install", "firma no válida");
    await service.install();
    expect(service.state).toEqual({ kind: "fallo", mensaje: "firma no válida" });
  });
});

describe("the tour flag", () => {
  async function stores(contents?: string) {
    const bridge = await new FakeBridge().prepare();
    if (contents !== undefined) {
      await bridge.files.write(
        `${bridge.appData}/${SETTINGS_FILE}`,
        new TextEncoder().encode(contents),
        false,
      );
    }
    return { bridge, stores: createPlatform(bridge).stores };
  }

  it.each<[string, string | undefined, boolean]>([
    ["no file yet", undefined, false],
    ["the flag as a text", '{"recorridoVisto":"true"}', false],
    ["the flag set", '{"recorridoVisto":true}', true],
    ["a file the store cannot read", "{roto", true],
  ])("reads %s", async (_name, contents, seen) => {
    expect(await readTourSeen((await stores(contents)).stores)).toBe(seen);
  });

  it("records the tour as seen for the next start", async () => {
    const { bridge, stores: first } = await stores();
    await recordTourSeen(first);
    const saved = await bridge.files.read(`${bridge.appData}/${SETTINGS_FILE}`);
    expect(JSON.parse(new TextDecoder().decode(saved!))).toEqual({ recorridoVisto: true });
    const later = createPlatform(bridge).stores;
    expect(await readTourSeen(later)).toBe(true);
  });

  it("ignores a store that refuses the write", async () => {
    const { bridge, stores: refusing } = await stores();
    bridge.failWhen((c) => c.key === "plugin:store|set", "disco lleno");
    await expect(recordTourSeen(refusing)).resolves.toBeUndefined();
  });
});
