// The signed-in Google account: sign-in through the loopback receiver, the refresh token in the
// system keyring, access tokens in memory only.
import type { DriveAuth, HttpPort } from "./driveTypes";
import { ensureAppFolder } from "./driveClient";
import type { DriveStore } from "./driveStore";
import { DriveFileMemory } from "./driveStore";
import { SignInFailed } from "./errors";
import {
  REDIRECT_WAIT_SECS,
  REFRESH_TOKEN_KEY,
  authorizationUrl,
  createPkce,
  createState,
  exchangeCode,
  freshTokens,
  loopbackRedirectUri,
  parseRedirect,
  refreshTokens,
  revokeToken,
  type CryptoPort,
  type OAuthClientConfig,
  type OAuthTokens,
} from "./oauth";

/** The native commands of the sign-in. */
export interface SignInCommands {
  oauthStart(): Promise<number>;
  oauthWait(timeoutSecs: number): Promise<string>;
  oauthCancel(): Promise<void>;
  secretGet(key: string): Promise<string | null>;
  secretSet(key: string, value: string): Promise<void>;
  secretDelete(key: string): Promise<void>;
}

export interface OAuthClient {
  clientId: string;
  clientSecret: string;
}

/** Everything the account reaches outside itself. */
export interface CloudEnv {
  commands: SignInCommands;
  http: HttpPort;
  /** Shows a page in the system browser. */
  openUrl(url: string): Promise<void>;
  store: DriveStore;
  crypto: CryptoPort;
  client: OAuthClient;
  /** Epoch milliseconds. */
  now(): number;
}

function configFor(env: CloudEnv, port: number | null): OAuthClientConfig {
  return { ...env.client, redirectUri: loopbackRedirectUri(port) };
}

export class GoogleAccount {
  tokens: OAuthTokens;
  folderId: string | null;
  /** A rotated refresh token that the keyring has not taken yet. */
  private unsavedRefreshToken = false;
  private folderLookup: Promise<string> | null = null;
  private renewal: Promise<void> | null = null;

  private constructor(
    private readonly env: CloudEnv,
    tokens: OAuthTokens,
    folderId: string | null,
  ) {
    this.tokens = tokens;
    this.folderId = folderId;
  }

  static async restore(env: CloudEnv): Promise<GoogleAccount | null> {
    const stored = await env.commands.secretGet(REFRESH_TOKEN_KEY);
    if (!stored) return null;
    const { folderId } = await env.store.settings();
    return new GoogleAccount(
      env,
      { accessToken: "", refreshToken: stored, expiresAt: 0, scope: "" },
      folderId,
    );
  }

  static async signIn(env: CloudEnv): Promise<GoogleAccount> {
    const { commands } = env;
    const port = await commands.oauthStart();
    try {
      const config = configFor(env, port);
      const pkce = await createPkce(env.crypto);
      const state = createState(env.crypto);
      const forceConsent = (await commands.secretGet(REFRESH_TOKEN_KEY)) === null;
      await env.openUrl(authorizationUrl(config, pkce.challenge, state, forceConsent));
      const redirect = await commands.oauthWait(REDIRECT_WAIT_SECS);
      const parsed = parseRedirect(redirect, state);
      if (!parsed.ok) throw new SignInFailed(parsed.reason, parsed.cancelled);
      const tokens = await exchangeCode(env.http, config, parsed.code, pkce.verifier, env.now());
      if (tokens.refreshToken) await commands.secretSet(REFRESH_TOKEN_KEY, tokens.refreshToken);
      const { folderId } = await env.store.settings();
      return new GoogleAccount(env, tokens, folderId);
    } catch (failure) {
      // No listener may stay open after a sign-in that did not finish.
      await commands.oauthCancel().catch(() => undefined);
      throw failure;
    }
  }

  /** Current auth for Drive requests, refreshed when under a minute of life is left. */
  async session(): Promise<DriveAuth> {
    await this.adopt(
      await freshTokens(this.env.http, configFor(this.env, null), this.tokens, this.env.now()),
    );
    const issued = this.tokens.accessToken;
    return {
      http: this.env.http,
      accessToken: issued,
      renew: () => this.renew(issued),
    };
  }

  /** A new access token in place of `rejected`, unless another request already replaced it. */
  private async renew(rejected: string): Promise<string> {
    if (this.tokens.accessToken === rejected) {
      this.renewal ??= refreshTokens(
        this.env.http,
        configFor(this.env, null),
        this.tokens,
        this.env.now(),
      )
        .then((fresh) => this.adopt(fresh))
        .finally(() => {
          this.renewal = null;
        });
      await this.renewal;
    }
    return this.tokens.accessToken;
  }

  private async adopt(fresh: OAuthTokens): Promise<void> {
    const before = this.tokens;
    if (fresh !== before) {
      const rotated = fresh.refreshToken !== null && fresh.refreshToken !== before.refreshToken;
      this.tokens = fresh;
      if (rotated) this.unsavedRefreshToken = true;
    }
    // Google may retire the old refresh token once it rotated: keep the new one before use.
    if (this.unsavedRefreshToken && this.tokens.refreshToken) {
      await this.env.commands.secretSet(REFRESH_TOKEN_KEY, this.tokens.refreshToken);
      this.unsavedRefreshToken = false;
    }
  }

  async folder(): Promise<string> {
    if (this.folderId) return this.folderId;
    // Callers at the same moment share one lookup, so Drive never gets two folders.
    this.folderLookup ??= this.resolveFolder().finally(() => {
      this.folderLookup = null;
    });
    return this.folderLookup;
  }

  private async resolveFolder(): Promise<string> {
    const folder = await ensureAppFolder(await this.session());
    this.folderId = folder.id;
    await this.env.store.writeSettings({ folderId: folder.id });
    return folder.id;
  }

  async signOut(): Promise<void> {
    try {
      await revokeToken(this.env.http, this.tokens);
    } catch {
      // The token is forgotten here whatever Google answered.
    }
    await this.env.commands.secretDelete(REFRESH_TOKEN_KEY);
    await this.env.store.writeSettings({ folderId: null });
  }
}

/** The handle the rest of the editor keeps for the signed-in account. */
export class DriveAccount {
  constructor(private readonly account: GoogleAccount) {}

  session(): Promise<DriveAuth> {
    return this.account.session();
  }

  folder(): Promise<string> {
    return this.account.folder();
  }
}

/** The host object's cloud member. */
export interface DriveHost {
  restore(): Promise<DriveAccount | null>;
  /** Null when the user cancelled. */
  signIn(): Promise<DriveAccount | null>;
  signOut(): Promise<void>;
  readonly memoria: DriveFileMemory;
}

export function createDriveHost(env: CloudEnv): DriveHost {
  return {
    memoria: new DriveFileMemory(env.store),
    async restore() {
      const account = await GoogleAccount.restore(env);
      return account ? new DriveAccount(account) : null;
    },
    async signIn() {
      try {
        return new DriveAccount(await GoogleAccount.signIn(env));
      } catch (failure) {
        if (failure instanceof SignInFailed && failure.cancelled) return null;
        throw failure;
      }
    },
    async signOut() {
      const account = await GoogleAccount.restore(env);
      if (account) await account.signOut();
    },
  };
}
