// The editor's side of the data it shares with the native host (manifest/shared.json): the
// fake bridge must refuse exactly what the host refuses, with the host's words. The host's side
// is tested against the same data in tests/native/shared_data_test.cpp.
import { describe, expect, it } from "vitest";
import shared from "../../manifest/shared.json";
import { FakeBridge } from "../../editor/platform/fake/fakeBridge";
import {
  ALLOWED_SERVICE_KEYS,
  HTTP_SCOPE,
  MAIN_WINDOW,
  SCOPE_CASES,
  SHARED_VERSION,
  httpUrlAllowed,
  openerUrlAllowed,
  refusal,
} from "../../editor/platform/permissions";

describe("the editor against the shared permission data", () => {
  it("allows the 149 service keys of the shared list and nothing else", () => {
    expect(ALLOWED_SERVICE_KEYS.size).toBe(149);
    for (const [module, commands] of Object.entries(shared.allowed)) {
      for (const c of commands)
        expect(ALLOWED_SERVICE_KEYS.has(`plugin:${module}|${c}`)).toBe(true);
    }
    expect(ALLOWED_SERVICE_KEYS.has("plugin:process|exit")).toBe(false);
    expect(HTTP_SCOPE).toEqual(shared.httpScope);
    expect(MAIN_WINDOW).toBe("main");
    expect(SHARED_VERSION).toBe("0.1.3");
  });

  it.each(SCOPE_CASES.http)("decides the HTTP case %s as allowed=%s", (url, allowed) => {
    expect(httpUrlAllowed(url)).toBe(allowed);
  });

  it.each(SCOPE_CASES.opener)("decides the opener case %s as allowed=%s", (url, allowed) => {
    expect(openerUrlAllowed(url)).toBe(allowed);
  });

  it.each(SCOPE_CASES.path)("decides the path case %s as allowed=%s", async (path, allowed) => {
    const bridge = new FakeBridge();
    const full = path.replace("$APPLOCALDATA", bridge.appLocalData);
    const call = bridge.invoke("plugin:fs|exists", { path: full, options: {} });
    if (allowed) await expect(call).resolves.toBeTypeOf("boolean");
    else await expect(call).rejects.toBe(refusal("forbiddenPath", full));
  });

  it("refuses keys outside the list and other pages with the list's words", async () => {
    const bridge = new FakeBridge();
    await expect(bridge.invoke("plugin:process|exit")).rejects.toBe(
      refusal("notAllowed", "plugin:process|exit"),
    );
    await expect(bridge.invoke("plugin:tray|new")).rejects.toBe(
      refusal("unavailable", "plugin:tray|new"),
    );
    await expect(bridge.invoke("no_such_command")).rejects.toBe(
      refusal("notFound", "no_such_command"),
    );
  });
});
