import { describe, expect, it } from "vitest";
import { fetchAccountInfo } from "./driveSync";
import { AuthRequiredError, DriveError, SignInFailed } from "./errors";
import {
  DRIVE_FILE_SCOPE,
  REFRESH_TOKEN_KEY,
  WEB_CRYPTO,
  base64url,
  createPkce,
  parseRedirect,
  readTokenAnswer,
} from "./oauth";
import { googleSetup, signedIn } from "./testing/fakeGoogle";

const KEY = REFRESH_TOKEN_KEY;
const enc = (s: string) => new TextEncoder().encode(s);

describe("sign-in", () => {
  it("runs the whole PKCE flow against Google and keeps the refresh token only in the keyring", async () => {
    const s = await googleSetup();
    const account = await s.host.signIn();
    expect(account).not.toBeNull();

    const consent = s.google.consentUrls[0]!;
    expect([...consent.searchParams.keys()]).toEqual([
      "client_id",
      "redirect_uri",
      "response_type",
      "scope",
      "code_challenge",
      "code_challenge_method",
      "state",
      "access_type",
      "include_granted_scopes",
      "prompt",
    ]);
    const p = consent.searchParams;
    expect(p.get("redirect_uri")).toBe("http://127.0.0.1:49152/oauth");
    expect(p.get("scope")).toBe(DRIVE_FILE_SCOPE);
    expect(p.get("prompt")).toBe("consent"); // nothing stored yet
    expect(p.get("code_challenge")).toMatch(/^[A-Za-z0-9_-]{43}$/);
    expect(p.get("state")).toMatch(/^[A-Za-z0-9_-]{22}$/);
    expect(s.bridge.openedUrls[0]).toContain("redirect_uri=http%3A%2F%2F127.0.0.1%3A49152%2Foauth");
    expect(s.bridge.callsTo("oauth_wait")[0]!.args).toEqual({ timeoutSecs: 300 });

    const exchange = s.google.requests[0]!;
    expect(exchange.url).toBe("https://oauth2.googleapis.com/token");
    expect(exchange.headers).toEqual([["content-type", "application/x-www-form-urlencoded"]]);
    expect([...new URLSearchParams(exchange.text).keys()]).toEqual([
      "client_id",
      "code",
      "code_verifier",
      "grant_type",
      "redirect_uri",
      "client_secret",
    ]);
    expect(s.bridge.secrets.get(KEY)).toBe("rt-2");
    expect(s.bridge.callsTo("oauth_cancel")).toHaveLength(0);

    // The token works for Drive, and nothing of it reached a store file.
    expect(await fetchAccountInfo(account!)).toEqual({
      displayName: "Ana Pérez",
      emailAddress: "ana@example.com",
      photoLink: null,
    });
    for (const call of s.bridge.calls.filter((c) => !c.key.startsWith("secret_"))) {
      expect(JSON.stringify(call.args)).not.toContain("rt-2");
    }

    // With a token stored, consent is not forced again.
    await s.host.signIn();
    expect(s.google.consentUrls[1]!.searchParams.has("prompt")).toBe(false);
  });

  it("is refused by Google when the verifier does not match the challenge", async () => {
    const wrongDigest = { ...WEB_CRYPTO, sha256: async () => new Uint8Array(32) };
    const s = await googleSetup({ crypto: wrongDigest });
    const failure = await s.host.signIn().catch((e: unknown) => e);
    expect(failure).toBeInstanceOf(AuthRequiredError);
    expect((failure as AuthRequiredError).reason).toBe("invalid_grant");
    expect(s.bridge.secrets.has(KEY)).toBe(false);
    expect(s.bridge.callsTo("oauth_cancel")).toHaveLength(1);
  });

  it.each([
    ["a forged state", (r: string) => r.replace(/state=[^&]+/, "state=otro"), "state no coincide"],
    ["no code", (r: string) => r.replace(/&code=[^&]+/, ""), "redirect sin código"],
    ["an unreadable redirect", () => "::", "redirect ilegible"],
  ])("fails on %s and closes the listener", async (_name, rewrite, reason) => {
    const s = await googleSetup();
    s.bridge.rewriteRedirect = rewrite;
    const failure = await s.host.signIn().catch((e: unknown) => e);
    expect(failure).toBeInstanceOf(SignInFailed);
    expect((failure as SignInFailed).message).toBe(`No se pudo iniciar sesión: ${reason}`);
    expect(s.bridge.callsTo("oauth_cancel")).toHaveLength(1);
    expect(s.google.requests).toHaveLength(0); // no code exchange
  });

  it("treats access_denied as a cancel: no account, no message, listener closed", async () => {
    const s = await googleSetup();
    s.google.deny = true;
    expect(await s.host.signIn()).toBeNull();
    expect(s.bridge.callsTo("oauth_cancel")).toHaveLength(1);
  });

  it("passes a failed oauth_start on without cancelling, and cancels after a failed opener", async () => {
    const s = await googleSetup();
    s.bridge.failWhen((c) => c.key === "oauth_start", "No se pudo abrir el puerto de retorno: x");
    await expect(s.host.signIn()).rejects.toThrow("No se pudo abrir el puerto de retorno: x");
    expect(s.bridge.callsTo("oauth_cancel")).toHaveLength(0);
    s.bridge.failWhen((c) => c.key === "plugin:opener|open_url", "Not allowed to open url");
    await expect(s.host.signIn()).rejects.toThrow("Not allowed to open url");
    expect(s.bridge.callsTo("oauth_cancel")).toHaveLength(1);
  });
});

describe("PKCE", () => {
  it("derives the challenge of RFC 7636's example and encodes base64url without padding", async () => {
    const octets = [
      116, 24, 223, 180, 151, 153, 224, 37, 79, 250, 96, 125, 216, 173, 187, 186, 22, 212, 37, 77,
      105, 214, 191, 240, 91, 88, 5, 88, 83, 132, 141, 121,
    ];
    const crypto = { ...WEB_CRYPTO, randomBytes: () => Uint8Array.from(octets) };
    expect(await createPkce(crypto)).toEqual({
      verifier: "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk",
      challenge: "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM",
    });
    for (let n = 0; n < 8; n++) {
      const bytes = WEB_CRYPTO.randomBytes(n);
      expect(base64url(bytes)).toBe(Buffer.from(bytes).toString("base64url"));
    }
  });
});

describe("parseRedirect", () => {
  it.each([
    ["http://127.0.0.1/oauth?state=S&code=C", { ok: true, code: "C" }],
    [
      "http://127.0.0.1/oauth?state=S&error=access_denied",
      { ok: false, reason: "access_denied", cancelled: true },
    ],
    [
      "http://127.0.0.1/oauth?state=S&error=server_error&code=C",
      { ok: false, reason: "server_error", cancelled: false },
    ],
    [
      "http://127.0.0.1/oauth?error=access_denied",
      { ok: false, reason: "state no coincide", cancelled: false },
    ],
    [
      "http://127.0.0.1/oauth?state=X&error=access_denied",
      { ok: false, reason: "state no coincide", cancelled: false },
    ],
    [
      "http://127.0.0.1/oauth?state=S&code=",
      { ok: false, reason: "redirect sin código", cancelled: false },
    ],
    ["no es una url", { ok: false, reason: "redirect ilegible", cancelled: false }],
  ])("%s", (text, expected) => {
    expect(parseRedirect(text, "S")).toEqual(expected);
  });
});

describe("tokens", () => {
  it("refreshes exactly when 60 s or less of the access token are left", async () => {
    const s = await signedIn();
    const expiresAt = s.google.clock + 3_599_000;
    s.google.clock = expiresAt - 60_001;
    await s.account.session();
    expect(s.newRequests()).toHaveLength(0);
    s.google.clock = expiresAt - 60_000;
    const auth = await s.account.session();
    const [refresh] = s.newRequests();
    expect(refresh!.url).toBe("https://oauth2.googleapis.com/token");
    expect(refresh!.text).toBe(
      `client_id=${encodeURIComponent(s.google.clientId)}&refresh_token=rt-2&grant_type=refresh_token&client_secret=${s.google.clientSecret}`,
    );
    expect(auth.accessToken).toBe("at-4");
    expect(s.bridge.callsTo("secret_set")).toHaveLength(1); // no rotation, nothing rewritten
  });

  it("stores a rotated refresh token before the new access token is used", async () => {
    const s = await signedIn();
    s.google.rotateRefreshToken = true;
    s.google.clock += 3_600_000;
    const before = s.bridge.calls.length;
    await fetchAccountInfo(s.account);
    const keys = s.bridge.calls.slice(before).map((c) => c.key);
    expect(keys.indexOf("secret_set")).toBeGreaterThan(-1);
    expect(keys.indexOf("secret_set")).toBeLessThan(keys.lastIndexOf("plugin:http|fetch"));
    expect(s.bridge.secrets.get(KEY)).toBe("rt-4");
    // The next run of the program restores with the token Google still accepts.
    const restored = await s.host.restore();
    await expect(restored!.session()).resolves.toMatchObject({
      accessToken: expect.stringMatching(/^at-/),
    });
  });

  it("restores from the keyring, refreshing on first use; nothing stored gives no account", async () => {
    const s = await googleSetup();
    expect(await s.host.restore()).toBeNull();
    s.bridge.secrets.set(KEY, "");
    expect(await s.host.restore()).toBeNull();
    await s.host.signIn();
    s.newRequests();
    const restored = await s.host.restore();
    await restored!.session();
    expect(new URLSearchParams(s.newRequests()[0]!.text).get("grant_type")).toBe("refresh_token");
  });

  it("renews a token Drive turned down early once, for every request that met it", async () => {
    const s = await signedIn();
    s.google.rotateRefreshToken = true;
    await fetchAccountInfo(s.account);
    s.newRequests();
    const storedBefore = s.bridge.secrets.get(KEY);
    s.google.expireAccessTokens();
    const infos = await Promise.all([fetchAccountInfo(s.account), fetchAccountInfo(s.account)]);
    expect(infos.map((i) => i.displayName)).toEqual(["Ana Pérez", "Ana Pérez"]);
    const hosts = s.newRequests().map((r) => new URL(r.url).host);
    expect(hosts.filter((h) => h === "oauth2.googleapis.com")).toHaveLength(1);
    // The rotated refresh token is kept, so the next run can still refresh.
    expect(s.bridge.secrets.get(KEY)).not.toBe(storedBefore);
    await expect(s.host.restore().then((a) => fetchAccountInfo(a!))).resolves.toBeTruthy();

    s.google.revokeAccess();
    await expect(fetchAccountInfo(s.account)).rejects.toBeInstanceOf(AuthRequiredError);
  });

  it("keeps the stored token when the exchange sends none, and the account cannot refresh", async () => {
    const s = await googleSetup();
    s.bridge.secrets.set(KEY, "rt-viejo");
    s.google.sendRefreshToken = false;
    const account = await s.host.signIn();
    expect(s.bridge.secrets.get(KEY)).toBe("rt-viejo");
    s.google.expireAccessTokens();
    s.google.clock += 3_600_000;
    await expect(account!.session()).rejects.toThrow(
      "Hace falta iniciar sesión de nuevo: no hay refresh token guardado",
    );
  });

  const answer = (status: number, body: unknown) => ({
    status,
    headers: {},
    body: enc(typeof body === "string" ? body : JSON.stringify(body)),
  });

  it("reads token answers: defaults, Google's refusals and a missing token", () => {
    expect(readTokenAnswer(answer(200, { access_token: "a" }), null, 1000)).toEqual({
      accessToken: "a",
      refreshToken: null,
      expiresAt: 1000 + 3_600_000,
      scope: DRIVE_FILE_SCOPE,
    });
    const earlier = { accessToken: "x", refreshToken: "r", expiresAt: 0, scope: "" };
    expect(
      readTokenAnswer(answer(200, { access_token: "a", expires_in: 10 }), earlier, 0),
    ).toMatchObject({
      refreshToken: "r",
      expiresAt: 10_000,
    });
    const fail = (status: number, body: unknown) => {
      try {
        readTokenAnswer(answer(status, body), null, 0);
      } catch (e) {
        return e as Error & { status?: number; reason?: string };
      }
      throw new Error("no failure");
    };
    expect(fail(400, { error: "unauthorized_client" })).toBeInstanceOf(AuthRequiredError);
    const rejected = fail(400, { error: "invalid_scope", error_description: "Scope malo" });
    expect(rejected).toBeInstanceOf(DriveError);
    expect([rejected.message, rejected.status, rejected.reason]).toEqual([
      "Google rechazó la petición: Scope malo",
      400,
      "invalid_scope",
    ]);
    expect(fail(503, "<html>").message).toBe("Google rechazó la petición: desconocido");
    const empty = fail(200, {});
    expect([empty.message, empty.status, empty.reason]).toEqual([
      "Google no devolvió access_token",
      200,
      "sin_token",
    ]);
  });
});

describe("sign-out and drive.json", () => {
  it("revokes, forgets the token and the folder, and keeps the project records", async () => {
    const s = await signedIn();
    await s.account.folder();
    await s.host.memoria.remember("proyecto00000001", "file-9", "rev-1");
    s.newRequests();
    await s.host.signOut();
    const [revoke] = s.newRequests();
    expect(revoke!.url).toBe("https://oauth2.googleapis.com/revoke");
    expect(revoke!.text).toBe("token=rt-2");
    expect(s.bridge.secrets.has(KEY)).toBe(false);
    const stored = JSON.parse(
      new TextDecoder().decode((await s.bridge.files.read(`${s.bridge.appData}/drive.json`))!),
    );
    expect(stored).toEqual({
      "project:proyecto00000001": { fileId: "file-9", headRevisionId: "rev-1" },
    });
  });

  it("signs out of nothing when no token is stored, and a failed revocation is ignored", async () => {
    const s = await signedIn();
    const folderId = await s.account.folder();
    s.bridge.secrets.clear();
    s.newRequests();
    await s.host.signOut();
    expect(s.newRequests()).toHaveLength(0);
    expect(await s.env.store.settings()).toEqual({ folderId });

    s.bridge.secrets.set(KEY, "rt-2");
    s.google.offline = true;
    await s.host.signOut();
    expect(s.bridge.secrets.has(KEY)).toBe(false);
    expect(await s.env.store.settings()).toEqual({ folderId: null });
  });

  it("remembers, recalls, lists and forgets Drive files per project", async () => {
    const s = await googleSetup();
    const m = s.host.memoria;
    await m.remember("a", "f1", "r1");
    await m.remember("b", "f1", null);
    await m.remember("c", "f2", "r2");
    const file = await s.env.store.open();
    await file.set("project:d", { fileId: "" });
    await file.set("otra", { fileId: "f1" });
    expect(await m.recall("a")).toEqual({ fileId: "f1", headRevisionId: "r1" });
    expect(await m.recall("zz")).toBeNull();
    expect([...(await m.all()).keys()].sort()).toEqual(["a", "b", "c"]);

    const saves = () => s.bridge.callsTo("plugin:store|save").length;
    const before = saves();
    await m.forgetFile("desconocido");
    expect(saves()).toBe(before);
    await m.forgetFile("f1");
    expect([...(await m.all()).keys()]).toEqual(["c"]);
    expect(saves()).toBe(before + 1);
  });
});
