import { Bridge } from "./bridge";
import { HostCommands } from "./commands";
import { Dialogs } from "./dialogs";
import { HostEvents } from "./events";
import { BridgeFileSystem, type FileSystem } from "./fileSystem";
import { HttpClient } from "./http";
import type { VantileIpc } from "./ipc";
import { KeyValueStores } from "./keyValueStore";
import { ShellServices } from "./shellServices";

/** Every service of the native host, over one bridge. */
export interface Platform {
  bridge: Bridge;
  commands: HostCommands;
  fs: FileSystem;
  dialogs: Dialogs;
  http: HttpClient;
  stores: KeyValueStores;
  events: HostEvents;
  shell: ShellServices;
}

export function createPlatform(ipc?: VantileIpc | (() => VantileIpc)): Platform {
  const bridge = new Bridge(ipc);
  return {
    bridge,
    commands: new HostCommands(bridge),
    fs: new BridgeFileSystem(bridge),
    dialogs: new Dialogs(bridge),
    http: new HttpClient(bridge),
    stores: new KeyValueStores(bridge),
    events: new HostEvents(bridge),
    shell: new ShellServices(bridge),
  };
}

let desktop: Platform | null = null;

/** The services of the desktop host this page runs in, over `window.__VANTILE_IPC__`. */
export function desktopPlatform(): Platform {
  desktop ??= createPlatform();
  return desktop;
}
