// OAuth 2.0 for an installed application: PKCE, the consent URL, the redirect, and the token
// requests (code exchange, refresh, revocation).
import { AuthRequiredError, DriveError } from "./errors";
import type { HttpPort, PortResponse } from "./driveTypes";

export const AUTHORIZATION_ENDPOINT = "https://accounts.google.com/o/oauth2/v2/auth";
export const TOKEN_ENDPOINT = "https://oauth2.googleapis.com/token";
export const REVOCATION_ENDPOINT = "https://oauth2.googleapis.com/revoke";
export const DRIVE_FILE_SCOPE = "https://www.googleapis.com/auth/drive.file";
export const REFRESH_MARGIN_MS = 60_000;
export const REDIRECT_WAIT_SECS = 300;
export const DEFAULT_TOKEN_LIFETIME_SECS = 3600;
export const REFRESH_TOKEN_KEY = "google-refresh-token";

export interface OAuthClientConfig {
  clientId: string;
  clientSecret: string;
  redirectUri: string;
}

export interface OAuthTokens {
  accessToken: string;
  refreshToken: string | null;
  /** Epoch ms at which the access token stops being valid. */
  expiresAt: number;
  scope: string;
}

export interface CryptoPort {
  randomBytes(n: number): Uint8Array;
  sha256(bytes: Uint8Array): Promise<Uint8Array>;
}

/** The browser's crypto (the web view's, or Node's global one in tests). */
export const WEB_CRYPTO: CryptoPort = {
  randomBytes: (n) => globalThis.crypto.getRandomValues(new Uint8Array(n)),
  sha256: async (bytes) =>
    new Uint8Array(
      await globalThis.crypto.subtle.digest("SHA-256", bytes as Uint8Array<ArrayBuffer>),
    ),
};

const BASE64URL = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

/** Base64url without padding. */
export function base64url(bytes: Uint8Array): string {
  let out = "";
  let i = 0;
  for (; i + 2 < bytes.length; i += 3) {
    const n = (bytes[i]! << 16) | (bytes[i + 1]! << 8) | bytes[i + 2]!;
    out +=
      BASE64URL[n >> 18]! +
      BASE64URL[(n >> 12) & 63]! +
      BASE64URL[(n >> 6) & 63]! +
      BASE64URL[n & 63]!;
  }
  const rest = bytes.length - i;
  if (rest === 1) {
    const n = bytes[i]! << 16;
    out += BASE64URL[n >> 18]! + BASE64URL[(n >> 12) & 63]!;
  } else if (rest === 2) {
    const n = (bytes[i]! << 16) | (bytes[i + 1]! << 8);
    out += BASE64URL[n >> 18]! + BASE64URL[(n >> 12) & 63]! + BASE64URL[(n >> 6) & 63]!;
  }
  return out;
}

export interface Pkce {
  verifier: string;
  challenge: string;
}

export async function createPkce(crypto: CryptoPort): Promise<Pkce> {
  const verifier = base64url(crypto.randomBytes(32));
  const challenge = base64url(await crypto.sha256(new TextEncoder().encode(verifier)));
  return { verifier, challenge };
}

export function createState(crypto: CryptoPort): string {
  return base64url(crypto.randomBytes(16));
}

export function loopbackRedirectUri(port: number | null): string {
  return port === null ? "http://127.0.0.1/oauth" : `http://127.0.0.1:${port}/oauth`;
}

function formBody(pairs: Array<[string, string]>): string {
  const params = new URLSearchParams();
  for (const [k, v] of pairs) params.append(k, v);
  return params.toString();
}

export function authorizationUrl(
  config: OAuthClientConfig,
  challenge: string,
  state: string,
  forceConsent: boolean,
): string {
  const pairs: Array<[string, string]> = [
    ["client_id", config.clientId],
    ["redirect_uri", config.redirectUri],
    ["response_type", "code"],
    ["scope", DRIVE_FILE_SCOPE],
    ["code_challenge", challenge],
    ["code_challenge_method", "S256"],
    ["state", state],
    ["access_type", "offline"],
    ["include_granted_scopes", "true"],
  ];
  if (forceConsent) pairs.push(["prompt", "consent"]);
  return `${AUTHORIZATION_ENDPOINT}?${formBody(pairs)}`;
}

export type RedirectResult =
  { ok: true; code: string } | { ok: false; reason: string; cancelled: boolean };

export function parseRedirect(text: string, expectedState: string): RedirectResult {
  let url: URL;
  try {
    url = new URL(text);
  } catch {
    return { ok: false, reason: "redirect ilegible", cancelled: false };
  }
  const params = url.searchParams;
  if (params.get("state") !== expectedState) {
    return { ok: false, reason: "state no coincide", cancelled: false };
  }
  const error = params.get("error");
  if (error) return { ok: false, reason: error, cancelled: error === "access_denied" };
  const code = params.get("code");
  if (code) return { ok: true, code };
  return { ok: false, reason: "redirect sin código", cancelled: false };
}

async function postForm(
  http: HttpPort,
  url: string,
  pairs: Array<[string, string]>,
): Promise<PortResponse> {
  return http({
    method: "POST",
    url,
    headers: { "content-type": "application/x-www-form-urlencoded" },
    body: new TextEncoder().encode(formBody(pairs)),
  });
}

function withSecret(pairs: Array<[string, string]>, config: OAuthClientConfig) {
  if (config.clientSecret !== "") pairs.push(["client_secret", config.clientSecret]);
  return pairs;
}

/** Reads the answer of the token endpoint. */
export function readTokenAnswer(
  response: PortResponse,
  earlier: OAuthTokens | null,
  now: number,
): OAuthTokens {
  let answer: Record<string, unknown> = {};
  try {
    const parsed: unknown = JSON.parse(
      new TextDecoder("utf-8", { fatal: true }).decode(response.body),
    );
    if (typeof parsed === "object" && parsed !== null && !Array.isArray(parsed)) {
      answer = parsed as Record<string, unknown>;
    }
  } catch {
    // An unreadable body counts as an empty answer.
  }
  if (response.status >= 400) {
    const code = typeof answer.error === "string" ? answer.error : "desconocido";
    if (code === "invalid_grant" || code === "unauthorized_client")
      throw new AuthRequiredError(code);
    const detail = typeof answer.error_description === "string" ? answer.error_description : code;
    throw new DriveError(`Google rechazó la petición: ${detail}`, response.status, code);
  }
  if (typeof answer.access_token !== "string") {
    throw new DriveError("Google no devolvió access_token", 200, "sin_token");
  }
  const lifetime =
    typeof answer.expires_in === "number" && Number.isFinite(answer.expires_in)
      ? answer.expires_in
      : DEFAULT_TOKEN_LIFETIME_SECS;
  return {
    accessToken: answer.access_token,
    refreshToken:
      typeof answer.refresh_token === "string"
        ? answer.refresh_token
        : (earlier?.refreshToken ?? null),
    expiresAt: now + 1000 * lifetime,
    scope: typeof answer.scope === "string" ? answer.scope : DRIVE_FILE_SCOPE,
  };
}

export async function exchangeCode(
  http: HttpPort,
  config: OAuthClientConfig,
  code: string,
  verifier: string,
  now: number,
): Promise<OAuthTokens> {
  const pairs = withSecret(
    [
      ["client_id", config.clientId],
      ["code", code],
      ["code_verifier", verifier],
      ["grant_type", "authorization_code"],
      ["redirect_uri", config.redirectUri],
    ],
    config,
  );
  return readTokenAnswer(await postForm(http, TOKEN_ENDPOINT, pairs), null, now);
}

export async function refreshTokens(
  http: HttpPort,
  config: OAuthClientConfig,
  tokens: OAuthTokens,
  now: number,
): Promise<OAuthTokens> {
  if (!tokens.refreshToken) throw new AuthRequiredError("no hay refresh token guardado");
  const pairs = withSecret(
    [
      ["client_id", config.clientId],
      ["refresh_token", tokens.refreshToken],
      ["grant_type", "refresh_token"],
    ],
    config,
  );
  return readTokenAnswer(await postForm(http, TOKEN_ENDPOINT, pairs), tokens, now);
}

export async function freshTokens(
  http: HttpPort,
  config: OAuthClientConfig,
  tokens: OAuthTokens,
  now: number,
): Promise<OAuthTokens> {
  if (tokens.expiresAt - REFRESH_MARGIN_MS > now) return tokens;
  return refreshTokens(http, config, tokens, now);
}

export async function revokeToken(http: HttpPort, tokens: OAuthTokens): Promise<void> {
  const token = tokens.refreshToken ?? tokens.accessToken;
  await postForm(http, REVOCATION_ENDPOINT, [["token", token]]);
}
