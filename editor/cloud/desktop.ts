// The cloud member of the desktop host, over the shell's services.
import { desktopPlatform, type HttpClient, type Platform } from "../platform";
import { createDriveHost, type CloudEnv, type DriveHost } from "./account";
import type { HttpPort } from "./driveTypes";
import { DRIVE_STORE_FILE, DriveStore } from "./driveStore";
import { WEB_CRYPTO } from "./oauth";
import { OAUTH_CLIENT } from "./settings";

const encoder = new TextEncoder();

/** Requests through the shell's HTTP service; a status of 400 or more is an ordinary answer. */
export function desktopHttpPort(http: HttpClient): HttpPort {
  return async (request) => {
    const body = typeof request.body === "string" ? encoder.encode(request.body) : request.body;
    const answer = await http.request({
      method: request.method,
      url: request.url,
      headers: request.headers,
      body: body ?? null,
    });
    const headers: Record<string, string> = {};
    for (const [name, value] of answer.headers) headers[name.toLowerCase()] = value;
    return { status: answer.status, headers, body: answer.body };
  };
}

export function desktopCloudEnv(platform: Platform = desktopPlatform()): CloudEnv {
  return {
    commands: platform.commands,
    http: desktopHttpPort(platform.http),
    openUrl: (url) => platform.shell.openUrl(url),
    store: new DriveStore(() => platform.stores.open(DRIVE_STORE_FILE, { autoSave: true })),
    crypto: WEB_CRYPTO,
    client: OAUTH_CLIENT,
    now: () => Date.now(),
  };
}

export function desktopDriveHost(platform?: Platform): DriveHost {
  return createDriveHost(desktopCloudEnv(platform));
}
