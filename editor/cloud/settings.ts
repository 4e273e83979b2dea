// The OAuth client of the desktop program. Its identifier and secret are build settings
// (CMake options handed to the editor build); this source holds only placeholders.
import type { OAuthClient } from "./account";

declare const __VANTILE_OAUTH_CLIENT__: OAuthClient | undefined;

export const PLACEHOLDER_OAUTH_CLIENT: OAuthClient = Object.freeze({
  clientId: "000000000000-00000000000000000000000000000000.apps.googleusercontent.com",
  clientSecret: "GOCSPX-0000000000000000000000000000",
});

function builtClient(): OAuthClient {
  const built =
    typeof __VANTILE_OAUTH_CLIENT__ === "undefined" ? undefined : __VANTILE_OAUTH_CLIENT__;
  if (!built || !built.clientId) return PLACEHOLDER_OAUTH_CLIENT;
  return { clientId: built.clientId, clientSecret: built.clientSecret ?? "" };
}

export const OAUTH_CLIENT: OAuthClient = builtClient();
