// The program's own commands: the pending open, file grants, the sign-in loopback and secrets.
import { COMMANDS } from "../keys";
import { hasExtension, invalid, stringArg, type FakeHost, type Handlers } from "./support";

const IMAGE_EXTENSIONS = ["png", "jpg", "jpeg", "webp", "gif"];

export class FakeCommands {
  readonly secrets = new Map<string, string>();
  pendingOpen: string | null = null;
  oauthRedirect: string | null = null;

  handlers(host: FakeHost): Handlers {
    return {
      [COMMANDS.takePendingOpen]: () => {
        const path = this.pendingOpen;
        this.pendingOpen = null;
        return path;
      },
      [COMMANDS.allowProjectFile]: (args) => {
        const path = stringArg(args, "path", "allow_project_file");
        if (path.slice(-8).toLowerCase() !== ".vantile") throw `No es un archivo .vantile: ${path}`;
        host.grant(path);
        host.grant(`${path}.tmp`);
        return null;
      },
      [COMMANDS.allowImageFile]: (args) => {
        const path = stringArg(args, "path", "allow_image_file");
        if (!hasExtension(path, IMAGE_EXTENSIONS))
          throw `No es una imagen que Vantile sepa leer: ${path}`;
        host.grant(path);
        return null;
      },
      [COMMANDS.allowExportFile]: (args) => {
        const path = stringArg(args, "path", "allow_export_file");
        if (!hasExtension(path, IMAGE_EXTENSIONS))
          throw `Extensión no permitida para exportar: ${path}`;
        host.grant(path);
        return null;
      },
      [COMMANDS.oauthStart]: () => 49_152,
      [COMMANDS.oauthWait]: (args) => {
        const timeout = args.timeoutSecs;
        // As the host: whole numbers of at least zero only.
        if (typeof timeout !== "number" || !Number.isInteger(timeout) || timeout < 0) {
          throw invalid("oauth_wait necesita timeoutSecs (entero sin signo)");
        }
        if (this.oauthRedirect === null)
          throw "Se agotó el tiempo esperando la respuesta de Google";
        return this.oauthRedirect;
      },
      [COMMANDS.oauthCancel]: () => null,
      [COMMANDS.secretGet]: (args) =>
        this.secrets.get(stringArg(args, "key", "secret_get")) ?? null,
      [COMMANDS.secretSet]: (args) => {
        this.secrets.set(
          stringArg(args, "key", "secret_set"),
          stringArg(args, "value", "secret_set"),
        );
        return null;
      },
      [COMMANDS.secretDelete]: (args) => {
        this.secrets.delete(stringArg(args, "key", "secret_delete"));
        return null;
      },
    };
  }
}
