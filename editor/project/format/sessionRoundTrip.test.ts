// A project session over folder workspaces, packed into a file and opened again elsewhere.
import { ProjectSession } from "../../history";
import { shape } from "../../history/testing";
import { createProject } from "../../model";
import { createPlatform } from "../../platform";
import { FakeBridge } from "../../platform/testing";
import { pythonEntries, unzipTest } from "../tests/fixtures";
import { DirectoryWorkspaceStore } from "../workspace/directoryWorkspaceStore";
import { packProject } from "./pack";
import { unpackProject } from "./unpack";

async function workspace(projectId: string) {
  const bridge = await new FakeBridge().prepare();
  return DirectoryWorkspaceStore.forProject(projectId, createPlatform(bridge).fs);
}

it("packs a session's workspace and opens the file into another workspace as the same project", async () => {
  let tick = 0;
  const now = () => new Date(Date.UTC(2026, 11, 16, 10, 0, tick++)).toISOString();
  const project = createProject({ name: "Gira" });
  const options = {
    appVersion: "0.1.3",
    packProject: (b: Parameters<typeof packProject>[0]) => packProject(b),
    now,
    timers: { setTimeout: () => 0, clearTimeout: () => undefined } as never,
  };
  const session = await ProjectSession.start(project, {
    ...options,
    store: await workspace(project.id),
  });
  await session.putAsset("zasset0000000002", Uint8Array.from([2]));
  await session.putAsset("aasset0000000001", Uint8Array.from([1]));
  await session.edit({ type: "element.add", element: shape("el00000000000001"), index: 0 });
  await session.edit({ type: "element.add", element: shape("el00000000000002"), index: 1 });
  await session.undo();
  await session.saveVersion("Primera", {
    preview: { bytes: Uint8Array.from([7]), format: "webp" },
  });
  const bytes = await session.pack();

  const names = pythonEntries(bytes).entries.map((e) => e.name);
  expect(names.slice(0, 5)).toEqual([
    "manifest.json",
    "document.json",
    "history.ndjson",
    "assets/aasset0000000001",
    "assets/zasset0000000002",
  ]);
  expect(names.at(-1)).toMatch(/^versions\/[0-9a-z]{16}\.webp$/);
  expect(unzipTest(bytes)).toMatch(/No errors detected/);

  const bundle = unpackProject(bytes);
  const opened = await ProjectSession.fromBundle(
    bundle,
    { kind: "local", path: "/m/gira.vantile", reason: "abierto" },
    { ...options, store: await workspace(project.id) },
  );
  const { storage: _a, ...before } = session.project;
  const { storage, ...after } = opened.project;
  expect(after).toEqual(before);
  expect(storage).toEqual({ kind: "local", path: "/m/gira.vantile", reason: "abierto" });
  expect(opened.history.entries).toEqual(session.history.entries);
  expect(opened.savePoints).toEqual(session.savePoints);
  expect(await opened.readAsset("aasset0000000001")).toEqual(Uint8Array.from([1]));
});
