// An in-process stand-in for Google's OAuth and Drive endpoints, speaking their wire formats,
// plus a fake bridge whose "browser" follows the consent page back to the loopback receiver.
import { createDriveHost, type CloudEnv } from "../account";
import { desktopCloudEnv } from "../desktop";
import { WEB_CRYPTO, base64url, type CryptoPort } from "../oauth";
import { createPlatform } from "../../platform";
import {
  FakeBridge,
  type FakeBridgeOptions,
  type FakeHttpRequest,
  type FakeHttpResponse,
} from "../../platform/testing";

export interface FakeDriveFile {
  id: string;
  name: string;
  mimeType: string;
  parents: string[];
  appProperties: Record<string, string>;
  trashed: boolean;
  content: Uint8Array;
  headRevisionId: string | null;
  modifiedTime: string;
  /** Drive sends no size for folders. */
  hasSize: boolean;
}

export interface RecordedRequest extends FakeHttpRequest {
  /** Lower-case header names. */
  headerMap: Record<string, string>;
  text: string;
}

const decoder = new TextDecoder();
const encoder = new TextEncoder();
const QUOTED = "'((?:[^'\\\\]|\\\\.)*)'";
const unescape = (v: string): string => v.replace(/\\(.)/g, "$1");

async function sha256(text: string): Promise<Uint8Array> {
  return new Uint8Array(await crypto.subtle.digest("SHA-256", encoder.encode(text)));
}

function json(status: number, body: unknown): FakeHttpResponse {
  return {
    status,
    headers: [["Content-Type", "application/json; charset=UTF-8"]],
    body: JSON.stringify(body),
  };
}

function driveError(status: number, message: string, reason: string): FakeHttpResponse {
  return json(status, { error: { code: status, message, errors: [{ reason, message }] } });
}

function indexOf(hay: Uint8Array, needle: Uint8Array, from = 0): number {
  outer: for (let i = from; i <= hay.length - needle.length; i++) {
    for (let j = 0; j < needle.length; j++) if (hay[i + j] !== needle[j]) continue outer;
    return i;
  }
  return -1;
}

export class FakeGoogle {
  readonly clientId = "123456789012-abcdefghijklmnopqrstuvwxyz012345.apps.googleusercontent.com";
  readonly clientSecret = "GOCSPX-abcdefghijklmnopqrstuvwxyz01";
  readonly requests: RecordedRequest[] = [];
  readonly files = new Map<string, FakeDriveFile>();
  readonly revoked: string[] = [];
  readonly consentUrls: URL[] = [];
  user: Record<string, unknown> = { displayName: "Ana Pérez", emailAddress: "ana@example.com" };
  /** The consent page answers "access_denied". */
  deny = false;
  /** Token answers carry a refresh token. */
  sendRefreshToken = true;
  /** A refresh answer rotates the refresh token. */
  rotateRefreshToken = false;
  /** Fields removed from the next token answers. */
  omitFromTokenAnswer: string[] = [];
  /** Answers given, in order, before any real handling (a status to fail with). */
  readonly scripted: Array<FakeHttpResponse | "offline"> = [];
  /** No answer at all while set. */
  offline = false;
  clock = Date.parse("2026-12-16T10:00:00.000Z");

  private readonly codes = new Map<
    string,
    { challenge: string; redirectUri: string; clientId: string }
  >();
  private readonly refreshTokens = new Set<string>();
  private readonly accessTokens = new Map<string, number>();
  private counter = 0;

  private next(prefix: string): string {
    this.counter += 1;
    return `${prefix}${this.counter}`;
  }

  /** What the loopback receiver hands back after the browser followed the consent page. */
  consent(address: string): string {
    const url = new URL(address);
    this.consentUrls.push(url);
    const p = url.searchParams;
    if (url.origin !== "https://accounts.google.com" || url.pathname !== "/o/oauth2/v2/auth") {
      throw new Error(`not the consent page: ${address}`);
    }
    const redirect = new URL(p.get("redirect_uri") ?? "");
    const back = new URLSearchParams();
    back.set("state", p.get("state") ?? "");
    const valid =
      p.get("client_id") === this.clientId &&
      p.get("response_type") === "code" &&
      p.get("code_challenge_method") === "S256" &&
      /^[A-Za-z0-9_-]{43}$/.test(p.get("code_challenge") ?? "");
    if (this.deny) back.set("error", "access_denied");
    else if (!valid) back.set("error", "invalid_request");
    else {
      const code = this.next("code-");
      this.codes.set(code, {
        challenge: p.get("code_challenge")!,
        redirectUri: p.get("redirect_uri")!,
        clientId: p.get("client_id")!,
      });
      back.set("code", code);
    }
    return `http://127.0.0.1${redirect.pathname}?${back.toString()}`;
  }

  /** Makes the access token of every live session expire now. */
  expireAccessTokens(): void {
    for (const token of this.accessTokens.keys()) this.accessTokens.set(token, this.clock);
  }

  /** The user removed the app's access: no token of any session works any more. */
  revokeAccess(): void {
    this.refreshTokens.clear();
    this.accessTokens.clear();
  }

  /** Another client's write: a new revision of the file. */
  changeElsewhere(fileId: string, content: Uint8Array = encoder.encode("otro equipo")): void {
    const file = this.files.get(fileId)!;
    this.clock += 1000;
    Object.assign(file, {
      content,
      headRevisionId: this.next("rev-"),
      modifiedTime: new Date(this.clock).toISOString(),
    });
  }

  handle = async (req: FakeHttpRequest): Promise<FakeHttpResponse> => {
    const headerMap: Record<string, string> = {};
    for (const [k, v] of req.headers) headerMap[k.toLowerCase()] = v;
    const body = req.body ?? new Uint8Array();
    this.requests.push({ ...req, headerMap, text: decoder.decode(body) });
    const scripted = this.scripted.shift();
    if (scripted === "offline" || this.offline) throw new Error("sin conexión con googleapis.com");
    if (scripted) return scripted;
    const url = new URL(req.url);
    if (url.host === "oauth2.googleapis.com") return await this.oauth(url, req, body);
    if (url.host !== "www.googleapis.com") return json(404, {});
    const token = /^Bearer (.+)$/.exec(headerMap.authorization ?? "")?.[1];
    const until = token ? this.accessTokens.get(token) : undefined;
    if (until === undefined || until <= this.clock) {
      return driveError(401, "Invalid Credentials", "authError");
    }
    return this.drive(url, req.method, headerMap, body);
  };

  private issue(refresh: string | null): Record<string, unknown> {
    const access = this.next("at-");
    this.accessTokens.set(access, this.clock + 3600_000);
    const answer: Record<string, unknown> = {
      access_token: access,
      expires_in: 3599,
      scope: "https://www.googleapis.com/auth/drive.file",
      token_type: "Bearer",
    };
    if (refresh) answer.refresh_token = refresh;
    for (const field of this.omitFromTokenAnswer) delete answer[field];
    return answer;
  }

  private async oauth(url: URL, req: FakeHttpRequest, body: Uint8Array): Promise<FakeHttpResponse> {
    const form = new URLSearchParams(decoder.decode(body));
    const formType = req.headers.some(
      ([k, v]) => k.toLowerCase() === "content-type" && v === "application/x-www-form-urlencoded",
    );
    if (req.method !== "POST" || !formType) return json(400, { error: "invalid_request" });
    if (url.pathname === "/revoke") {
      const token = form.get("token") ?? "";
      this.revoked.push(token);
      this.refreshTokens.delete(token);
      this.accessTokens.delete(token);
      return json(200, {});
    }
    if (url.pathname !== "/token") return json(404, { error: "not_found" });
    if (
      form.get("client_id") !== this.clientId ||
      form.get("client_secret") !== this.clientSecret
    ) {
      return json(401, {
        error: "invalid_client",
        error_description: "The OAuth client was not found.",
      });
    }
    const grant = form.get("grant_type");
    if (grant === "authorization_code") {
      const issued = this.codes.get(form.get("code") ?? "");
      this.codes.delete(form.get("code") ?? "");
      if (!issued) return json(400, { error: "invalid_grant", error_description: "Bad code" });
      if (form.get("redirect_uri") !== issued.redirectUri) {
        return json(400, { error: "redirect_uri_mismatch", error_description: "Bad redirect" });
      }
      const verifier = form.get("code_verifier") ?? "";
      const challenge = base64url(await sha256(verifier));
      if (!/^[A-Za-z0-9._~-]{43,128}$/.test(verifier) || challenge !== issued.challenge) {
        return json(400, { error: "invalid_grant", error_description: "Code verifier mismatch" });
      }
      const refresh = this.sendRefreshToken ? this.next("rt-") : null;
      if (refresh) this.refreshTokens.add(refresh);
      return json(200, this.issue(refresh));
    }
    if (grant === "refresh_token") {
      const old = form.get("refresh_token") ?? "";
      if (!this.refreshTokens.has(old) || form.has("redirect_uri")) {
        return json(400, {
          error: "invalid_grant",
          error_description: "Token has been expired or revoked.",
        });
      }
      let refresh: string | null = null;
      if (this.rotateRefreshToken) {
        this.refreshTokens.delete(old);
        refresh = this.next("rt-");
        this.refreshTokens.add(refresh);
      }
      return json(200, this.issue(refresh));
    }
    return json(400, { error: "unsupported_grant_type" });
  }

  private describe(file: FakeDriveFile): Record<string, unknown> {
    const out: Record<string, unknown> = {
      id: file.id,
      name: file.name,
      modifiedTime: file.modifiedTime,
      trashed: file.trashed,
    };
    if (file.headRevisionId !== null) out.headRevisionId = file.headRevisionId;
    if (file.hasSize) out.size = String(file.content.length);
    return out;
  }

  private list(params: URLSearchParams): FakeHttpResponse {
    const q = params.get("q") ?? "";
    let match: (f: FakeDriveFile) => boolean;
    let m: RegExpExecArray | null;
    if ((m = new RegExp(`^name=${QUOTED} and mimeType=${QUOTED} and trashed=false$`).exec(q))) {
      const [name, type] = [unescape(m[1]!), unescape(m[2]!)];
      match = (f) => f.name === name && f.mimeType === type && !f.trashed;
    } else if ((m = new RegExp(`^${QUOTED} in parents and trashed=false$`).exec(q))) {
      const parent = unescape(m[1]!);
      match = (f) => f.parents.includes(parent) && !f.trashed;
    } else if (
      (m = new RegExp(
        `^appProperties has \\{ key=${QUOTED} and value=${QUOTED} \\} and trashed=false$`,
      ).exec(q))
    ) {
      const [key, value] = [unescape(m[1]!), unescape(m[2]!)];
      match = (f) => f.appProperties[key] === value && !f.trashed;
    } else {
      return driveError(400, `Invalid Value: ${q}`, "invalid");
    }
    let found = [...this.files.values()].filter(match);
    if (params.get("orderBy") === "modifiedTime desc") {
      found = found.sort((a, b) => b.modifiedTime.localeCompare(a.modifiedTime));
    }
    const size = Number(params.get("pageSize") ?? "100");
    return json(200, { files: found.slice(0, size).map((f) => this.describe(f)) });
  }

  private parseMultipart(
    headers: Record<string, string>,
    body: Uint8Array,
  ): { metadata: Record<string, unknown>; content: Uint8Array } | null {
    const boundary = /^multipart\/related; boundary=(.+)$/.exec(headers["content-type"] ?? "")?.[1];
    if (!boundary) return null;
    const head = encoder.encode(
      `--${boundary}\r\ncontent-type: application/json; charset=UTF-8\r\n\r\n`,
    );
    if (indexOf(body, head) !== 0) return null;
    const split = encoder.encode(
      `\r\n--${boundary}\r\ncontent-type: application/vnd.vantile.project+zip\r\n\r\n`,
    );
    const at = indexOf(body, split, head.length);
    const tail = encoder.encode(`\r\n--${boundary}--\r\n`);
    if (at < 0 || indexOf(body, tail, body.length - tail.length) !== body.length - tail.length)
      return null;
    const metadata = JSON.parse(decoder.decode(body.subarray(head.length, at))) as Record<
      string,
      unknown
    >;
    return { metadata, content: body.slice(at + split.length, body.length - tail.length) };
  }

  private write(file: FakeDriveFile, content: Uint8Array | null): void {
    this.clock += 1000;
    if (content) {
      file.content = content;
      file.headRevisionId = this.next("rev-");
    }
    file.modifiedTime = new Date(this.clock).toISOString();
  }

  private drive(
    url: URL,
    method: string,
    headers: Record<string, string>,
    body: Uint8Array,
  ): FakeHttpResponse {
    const path = url.pathname;
    const params = url.searchParams;
    if (method === "GET" && path === "/drive/v3/about") return json(200, { user: this.user });
    if (method === "GET" && path === "/drive/v3/files") return this.list(params);
    const fileMatch = /^\/(upload\/)?drive\/v3\/files(?:\/([^/]+))?$/.exec(path);
    if (!fileMatch) return driveError(404, "Not Found", "notFound");
    const upload = fileMatch[1] !== undefined;
    const id = fileMatch[2] === undefined ? null : decodeURIComponent(fileMatch[2]);
    if (method === "POST" && id === null) {
      const created: FakeDriveFile = {
        id: this.next("file-"),
        name: "",
        mimeType: "application/octet-stream",
        parents: [],
        appProperties: {},
        trashed: false,
        content: new Uint8Array(),
        headRevisionId: null,
        modifiedTime: "",
        hasSize: true,
      };
      if (upload) {
        const parts = this.parseMultipart(headers, body);
        if (!parts || params.get("uploadType") !== "multipart") {
          return driveError(400, "Malformed multipart body.", "badContent");
        }
        const m = parts.metadata;
        Object.assign(created, {
          name: m.name,
          mimeType: m.mimeType,
          parents: m.parents ?? [],
          appProperties: m.appProperties ?? {},
        });
        this.write(created, parts.content);
      } else {
        const m = JSON.parse(decoder.decode(body)) as Record<string, unknown>;
        Object.assign(created, { name: m.name, mimeType: m.mimeType, hasSize: false });
        this.write(created, null);
      }
      this.files.set(created.id, created);
      return json(200, this.describe(created));
    }
    const file = id === null ? undefined : this.files.get(id);
    if (!file) return driveError(404, `File not found: ${id}.`, "notFound");
    if (method === "GET" && !upload) {
      if (params.get("alt") === "media") return { status: 200, body: file.content };
      return json(200, this.describe(file));
    }
    if (method === "PATCH" && upload) {
      const parts = this.parseMultipart(headers, body);
      if (!parts) return driveError(400, "Malformed multipart body.", "badContent");
      if (typeof parts.metadata.name === "string") file.name = parts.metadata.name;
      this.write(file, parts.content);
      return json(200, this.describe(file));
    }
    if (method === "PATCH") {
      const m = JSON.parse(decoder.decode(body)) as Record<string, unknown>;
      if (m.trashed === true) file.trashed = true;
      this.write(file, null);
      return json(200, this.describe(file));
    }
    return driveError(405, "Method not allowed", "methodNotAllowed");
  }
}

/** A fake host whose URL opener plays the browser: it follows the consent page to the redirect. */
export class GoogleBridge extends FakeBridge {
  /** Changes what the browser brings back (a forged or broken redirect). */
  rewriteRedirect: ((redirect: string) => string) | null = null;

  constructor(
    readonly google: FakeGoogle,
    options: FakeBridgeOptions = {},
  ) {
    super({ ...options, http: google.handle });
  }

  override async invoke(
    key: string,
    args?: Record<string, unknown> | Uint8Array,
    options?: { args?: Record<string, unknown> },
  ): Promise<unknown> {
    const answer = await super.invoke(key, args, options);
    if (key === "plugin:opener|open_url") {
      const url = (args as { url: string }).url;
      if (url.startsWith("https://accounts.google.com/")) {
        const redirect = this.google.consent(url);
        this.oauthRedirect = this.rewriteRedirect ? this.rewriteRedirect(redirect) : redirect;
      }
    }
    return answer;
  }
}

/** The cloud environment of the desktop program over a fake host and the fake Google. */
export async function googleSetup(options: { crypto?: CryptoPort } = {}) {
  const google = new FakeGoogle();
  const bridge = await new GoogleBridge(google).prepare();
  const platform = createPlatform(bridge);
  const env: CloudEnv = {
    ...desktopCloudEnv(platform),
    client: { clientId: google.clientId, clientSecret: google.clientSecret },
    crypto: options.crypto ?? WEB_CRYPTO,
    now: () => google.clock,
  };
  const host = createDriveHost(env);
  /** The requests Google got since the last call. */
  let seen = 0;
  const newRequests = (): RecordedRequest[] => {
    const out = google.requests.slice(seen);
    seen = google.requests.length;
    return out;
  };
  return { google, bridge, platform, env, host, newRequests };
}

export async function signedIn(options: { crypto?: CryptoPort } = {}) {
  const setup = await googleSetup(options);
  const account = await setup.host.signIn();
  if (!account) throw new Error("sign-in cancelled");
  setup.newRequests();
  return { ...setup, account };
}
