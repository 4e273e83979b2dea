// The file-system service over the file backend, inside the bridge's scope.
import { Inflate, deflateSync } from "fflate";
import { FS } from "../keys";
import { READ_FILES_BOUNDS } from "../permissions";
import {
  encoder,
  invalid,
  optionsOf,
  toBuffer,
  type Args,
  type FakeHost,
  type Handlers,
} from "./support";

type Entry = { length: number; whole: boolean } | { missing: true } | { error: string };

function failureText(err: unknown): string {
  if (typeof err === "string") return err;
  return err instanceof Error ? err.message : String(err);
}

/** As the host lays it out: the bytes, then the JSON list, then its length in 4 bytes. */
function readFilesAnswer(pieces: Uint8Array[], entries: Entry[]): ArrayBuffer {
  const list = encoder.encode(JSON.stringify(entries));
  const size = pieces.reduce((n, p) => n + p.length, 0);
  const out = new Uint8Array(size + list.length + 4);
  let at = 0;
  for (const p of pieces) {
    out.set(p, at);
    at += p.length;
  }
  out.set(list, at);
  new DataView(out.buffer).setUint32(at + list.length, list.length);
  return out.buffer;
}

function naturalOption(options: Args, name: string): number | undefined {
  const value = options[name];
  if (value === undefined || value === null) return undefined;
  if (typeof value !== "number" || !Number.isInteger(value) || value < 0) {
    throw invalid(`«${name}» debe ser un número natural`);
  }
  return value;
}

/** What the host writes for `inflatedSize`; bytes after the stream's end are not looked for. */
function inflateExactly(deflated: Uint8Array, size: number, path: string): Uint8Array {
  const refuse = (why: string) => new Error(`No se pudo escribir ${path}: ${why}`);
  const out = new Uint8Array(size);
  let written = 0;
  const inflater = new Inflate((chunk) => {
    if (written + chunk.length > size) throw refuse(`se descomprimen en más de ${size} bytes`);
    out.set(chunk, written);
    written += chunk.length;
  });
  try {
    inflater.push(deflated, true);
  } catch (err) {
    if (err instanceof Error && err.message.startsWith("No se pudo escribir")) throw err;
    throw refuse("los datos comprimidos están dañados o incompletos");
  }
  if (written !== size) throw refuse(`se descomprimen en ${written} bytes y no en ${size}`);
  return out;
}

/** What the host answers for `deflate`: the length in 8 bytes, then the raw DEFLATE data. */
function deflatedAnswer(data: Uint8Array): ArrayBuffer {
  const packed = deflateSync(data, { level: 1 });
  const out = new Uint8Array(8 + packed.length);
  new DataView(out.buffer).setBigUint64(0, BigInt(data.length));
  out.set(packed, 8);
  return out.buffer;
}

export function fileSystemHandlers(host: FakeHost): Handlers {
  const fsPath = (args: Args, name = "path", base = "baseDir"): string =>
    host.resolve(args[name], optionsOf(args)[base]);
  const f = host.files;
  const readWhole = async (path: string): Promise<Uint8Array> => {
    const data = await f.read(path);
    if (!data) throw `no existe el archivo: ${path}`;
    return data;
  };
  return {
    [FS.readFile]: (args) => {
      const deflate = optionsOf(args).deflate;
      if (deflate !== undefined && typeof deflate !== "boolean") {
        throw invalid("«deflate» debe ser verdadero o falso");
      }
      const path = fsPath(args);
      return host.backend(async () => {
        const data = await readWhole(path);
        return deflate === true ? deflatedAnswer(data) : toBuffer(data);
      });
    },
    // Each path meets the scope as read_file's does and fails alone.
    [FS.readFiles]: async (args) => {
      const paths = args.paths;
      if (!Array.isArray(paths)) throw invalid("«paths» debe ser una lista");
      if (paths.length > READ_FILES_BOUNDS.paths) {
        throw invalid(`«paths» tiene más de ${READ_FILES_BOUNDS.paths} rutas`);
      }
      if (paths.some((p) => typeof p !== "string")) {
        throw invalid("«paths» debe ser una lista de textos");
      }
      const options = optionsOf(args);
      const base = options.baseDir;
      if (base !== undefined && base !== null && base !== "AppLocalData") {
        throw invalid(`baseDir desconocida: ${String(base)}`);
      }
      const limit = Math.min(
        naturalOption(options, "maxBytes") ?? Infinity,
        READ_FILES_BOUNDS.bytes,
      );
      let budget = READ_FILES_BOUNDS.bytes;
      const pieces: Uint8Array[] = [];
      const entries: Entry[] = [];
      for (const p of paths as string[]) {
        try {
          const path = host.resolve(p, base);
          if ((await f.kind(path)) === null) {
            entries.push({ missing: true });
            continue;
          }
          const data = await host.backend(() => readWhole(path));
          const length = Math.min(data.length, limit, budget);
          budget -= length;
          pieces.push(data.subarray(0, length));
          entries.push({ length, whole: length === data.length });
        } catch (err) {
          entries.push({ error: failureText(err) });
        }
      }
      return readFilesAnswer(pieces, entries);
    },
    [FS.writeFile]: async (args, bytes) => {
      const append = optionsOf(args).append === true;
      const inflatedSize = naturalOption(optionsOf(args), "inflatedSize");
      if (inflatedSize !== undefined && append) throw invalid("«inflatedSize» no admite «append»");
      return host.backend(async () => {
        if (!bytes) throw invalid("write_file necesita los bytes como cuerpo");
        const path = fsPath(args);
        if (inflatedSize === undefined) await f.write(path, bytes, append);
        else await f.write(path, inflateExactly(bytes, inflatedSize, path), false);
        return null;
      });
    },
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
