// The file-system service over the file backend, inside the bridge's scope.
import { FS } from "../keys";
import { invalid, optionsOf, toBuffer, type Args, type FakeHost, type Handlers } from "./support";

export function fileSystemHandlers(host: FakeHost): Handlers {
  const fsPath = (args: Args, name = "path", base = "baseDir"): string =>
    host.resolve(args[name], optionsOf(args)[base]);
  const f = host.files;
  return {
    [FS.readFile]: (args) =>
      host.backend(async () => {
        const path = fsPath(args);
        const data = await f.read(path);
        if (!data) throw `no existe el archivo: ${path}`;
        return toBuffer(data);
      }),
    [FS.writeFile]: (args, bytes) =>
      host.backend(async () => {
        if (!bytes) throw invalid("write_file necesita los bytes como cuerpo");
        const path = fsPath(args);
        await f.write(path, bytes, optionsOf(args).append === true);
        return null;
      }),
    [FS.exists]: (args) => host.backend(async () => (await f.kind(fsPath(args))) !== null),
    [FS.mkdir]: (args) =>
      host.backend(async () => {
        await f.mkdir(fsPath(args), optionsOf(args).recursive === true);
        return null;
      }),
    [FS.readDir]: (args) => host.backend(() => f.list(fsPath(args))),
    [FS.remove]: (args) =>
      host.backend(async () => {
        const path = fsPath(args);
        if ((await f.kind(path)) === null) throw `no existe: ${path}`;
        await f.remove(path, optionsOf(args).recursive === true);
        return null;
      }),
    [FS.rename]: (args) =>
      host.backend(async () => {
        const from = fsPath(args, "oldPath", "oldPathBaseDir");
        const to = fsPath(args, "newPath", "newPathBaseDir");
        await f.rename(from, to);
        return null;
      }),
  };
}
