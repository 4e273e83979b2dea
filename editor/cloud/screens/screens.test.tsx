import { renderToStaticMarkup } from "react-dom/server";
import { describe, expect, it } from "vitest";
import { formatDateTime, type DriveSessionApi } from "../../shell";
import { DriveConflictError } from "../errors";
import { noticeForStatus } from "../notices";
import type { SyncStatus } from "../uploadQueue";
import { AccountLabel } from "./AccountLabel";
import { DriveBanner } from "./DriveBanner";

const noop = async () => {};

function driveWith(status: SyncStatus | null): DriveSessionApi {
  return {
    available: true,
    signedIn: true,
    cuenta: null,
    status,
    notice: status ? noticeForStatus(status, 0) : null,
    signIn: noop,
    signOut: noop,
    listProjects: async () => [],
    openFile: noop,
    deleteFile: noop,
    resolveConflict: noop,
    flush: noop,
  };
}

const banner = (status: SyncStatus | null, busy = false) =>
  renderToStaticMarkup(<DriveBanner drive={driveWith(status)} projectName="Portada" busy={busy} />);

describe("AccountLabel", () => {
  it.each([
    [
      { displayName: "Ana", emailAddress: "ana@example.com", photoLink: null },
      '<span class="cuenta" title="Ana">ana@example.com</span>',
    ],
    [
      { displayName: "Ana", emailAddress: null, photoLink: null },
      '<span class="cuenta" title="Ana">Ana</span>',
    ],
    [{ displayName: null, emailAddress: null, photoLink: null }, ""],
    [null, ""],
  ])("%j", (cuenta, html) => {
    expect(renderToStaticMarkup(<AccountLabel cuenta={cuenta} />)).toBe(html);
  });
});

describe("DriveBanner", () => {
  it("shows nothing for the quiet statuses", () => {
    for (const status of [
      null,
      { kind: "synced", at: 1 },
      { kind: "pending" },
      { kind: "uploading" },
    ] as const) {
      expect(banner(status)).toBe("");
    }
  });

  it("ends the conflict sentence right after the time when Drive gave no size, and disables every button while busy", () => {
    const modifiedTime = "2026-03-03T08:05:00.000Z";
    const remote = {
      id: "f",
      name: "",
      headRevisionId: "r2",
      modifiedTime,
      trashed: false,
      size: null,
    };
    const html = banner(
      { kind: "conflict", error: new DriveConflictError("f", "r1", remote) },
      true,
    );
    expect(html).toContain(`La versión de Drive se guardó el ${formatDateTime(modifiedTime)}.</p>`);
    expect(html.match(/<button/g)).toHaveLength(3);
    expect(html.match(/disabled=""/g)).toHaveLength(3);

    const sized = banner({
      kind: "conflict",
      error: new DriveConflictError("f", "r1", { ...remote, size: 2048 }),
    });
    expect(sized).toMatch(/se guardó el .+ \(2[,.]0 KB\)\.<\/p>/);
  });
});
