import { createPlatform } from "../../platform";
import { FakeBridge } from "../../platform/testing";
import { DirectoryWorkspaceStore } from "./directoryWorkspaceStore";
import { buildInventory, copyKindsOf, hasAnyCopy, type InventoryInput } from "./inventory";
import type { RecentEntry } from "./recents";
import { readWorkspaceSummary } from "./workspaceSummary";

const A = "aaaaaaaaaaaaaaaa";
const B = "bbbbbbbbbbbbbbbb";
const C = "cccccccccccccccc";

const recent = (
  projectId: string,
  openedAt: string,
  location: RecentEntry["location"],
  name = "Reciente",
): RecentEntry => ({
  projectId,
  name,
  openedAt,
  location,
});

function input(patch: Partial<InventoryInput>): InventoryInput {
  return { workspaces: [], recents: [], driveFiles: {}, driveConfirmed: null, ...patch };
}

describe("buildInventory", () => {
  it("merges a workspace, a local file and a Drive record into one entry", () => {
    const [only] = buildInventory(
      input({
        workspaces: [
          { projectId: A, name: "Desde el espacio", updatedAt: "2026-01-02T00:00:00.000Z" },
        ],
        recents: [recent(A, "2026-01-05T00:00:00.000Z", { kind: "local", path: "/m/a.vantile" })],
        driveFiles: { [A]: { fileId: "F-A", headRevisionId: "r1" }, [C]: { fileId: "F-C" } },
      }),
    );
    expect(only).toEqual({
      projectId: A,
      name: "Desde el espacio",
      updatedAt: "2026-01-02T00:00:00.000Z",
      openedAt: "2026-01-05T00:00:00.000Z",
      copies: { workspace: true, localPath: "/m/a.vantile", driveFileId: "F-A" },
      driveUnverified: true,
    });
    expect(copyKindsOf(only)).toEqual(["workspace", "local", "drive"]);
  });

  it("knows projects from the recents list alone, with or without a copy", () => {
    const entries = buildInventory(
      input({
        recents: [
          recent(A, "2026-01-03T00:00:00.000Z", { kind: "local", path: "/a.vantile" }),
          recent(B, "2026-01-04T00:00:00.000Z", { kind: "workspace" }),
        ],
      }),
    );
    expect(entries.map((e) => [e.projectId, e.updatedAt, copyKindsOf(e), hasAnyCopy(e)])).toEqual([
      [B, "2026-01-04T00:00:00.000Z", [], false],
      [A, "2026-01-03T00:00:00.000Z", ["local"], true],
    ]);
  });

  it("marks Drive copies confirmed only when the listing holds their file", () => {
    const entries = buildInventory(
      input({
        workspaces: [
          { projectId: A, name: "a", updatedAt: "2026-01-02T00:00:00.000Z" },
          { projectId: B, name: "b", updatedAt: "2026-01-01T00:00:00.000Z" },
        ],
        recents: [recent(B, "2026-01-09T00:00:00.000Z", { kind: "drive", fileId: "F-B" })],
        // The Drive memory hands its records over as a Map.
        driveFiles: new Map([[A, { fileId: "F-A", headRevisionId: null }]]),
        driveConfirmed: ["F-A"],
      }),
    );
    expect(entries.map((e) => [e.projectId, e.copies.driveFileId, e.driveUnverified])).toEqual([
      [A, "F-A", false],
      [B, "F-B", true],
    ]);
  });

  it("orders by update time, newest first, ties in the order made, unreadable times last", () => {
    const t = "2026-01-01T00:00:00.000Z";
    const entries = buildInventory(
      input({
        workspaces: [
          { projectId: A, name: "a", updatedAt: "" },
          { projectId: B, name: "b", updatedAt: t },
        ],
        recents: [recent(C, t, { kind: "workspace" })],
      }),
    );
    expect(entries.map((e) => e.projectId)).toEqual([B, C, A]);
  });
});

describe("readWorkspaceSummary", () => {
  async function store(files: Record<string, string>) {
    const bridge = await new FakeBridge().prepare();
    const s = await DirectoryWorkspaceStore.forProject(A, createPlatform(bridge).fs);
    for (const [path, text] of Object.entries(files))
      await s.write(path, new TextEncoder().encode(text));
    return s;
  }
  const manifest = (patch: object) =>
    JSON.stringify({ projectId: A, createdAt: "c", updatedAt: "u", ...patch });

  it.each([
    [
      { "manifest.json": manifest({}), "document.json": '{"name":"Single"}' },
      { projectId: A, name: "Single", updatedAt: "u" },
    ],
    [
      { "manifest.json": manifest({ updatedAt: undefined }), "document.json": '{"name":null}' },
      { projectId: A, name: "Sin título", updatedAt: "c" },
    ],
    [{ "manifest.json": manifest({}) }, null],
    [{ "document.json": "{}" }, null],
    [{ "manifest.json": "{roto", "document.json": "{}" }, null],
    [{ "manifest.json": manifest({ projectId: 7 }), "document.json": "{}" }, null],
  ])("summarises %j as %j", async (files, summary) => {
    expect(await readWorkspaceSummary(await store(files))).toEqual(summary);
  });
});
