import { deflateSync } from "fflate";
import { inflateRawSync } from "node:zlib";
import { encodeNdjsonBytes, type HistoryEntry, type ProjectManifest } from "../../history";
import { badgesElement, textElement } from "../../model/testing";
import {
  AT,
  PROJECT_ID,
  archive,
  currentDocument,
  json,
  manifest,
  pythonArchive,
  rawZip,
  pythonEntries,
  unzipTest,
} from "../tests/fixtures";
import type { PackInput, StoredDocument } from "./bundle";
import { CorruptFileError, NewerSchemaError } from "./errors";
import { packProject, packProjectAsync } from "./pack";
import { writeZipAsync } from "../zip/zipWriter";
import { unpackProject } from "./unpack";

const history = [
  {
    seq: 1,
    at: "2024-01-02T00:00:00.000Z",
    kind: "do",
    label: "Añadir texto",
    op: { type: "element.add", element: textElement("t2"), index: 1 },
  },
  {
    seq: 2,
    at: "2024-01-02T00:00:01.000Z",
    kind: "undo",
    label: "Añadir texto",
    op: { type: "element.remove", element: textElement("t2"), index: 1 },
    ref: 1,
  },
] as unknown as HistoryEntry[];

function bundle(patch: Partial<PackInput> = {}): PackInput {
  return {
    manifest: manifest(6, {
      savePoints: [{ id: "sp1", label: "Uno", at: "x", seq: 1 }],
    }) as ProjectManifest,
    document: currentDocument({ name: "Canción ñandú" }) as unknown as StoredDocument,
    history,
    assets: {
      cover000000000001: Uint8Array.from([1, 2, 3]),
      cover000000000000: Uint8Array.from([9]),
    },
    thumbnail: Uint8Array.from([0x89, 0x50]),
    previews: { "sp1.webp": Uint8Array.from([5, 5]) },
    ...patch,
  };
}

const pack = (b: PackInput = bundle()): Uint8Array => packProject(b, { now: () => AT });

describe("packProjectAsync", () => {
  // Past a megabyte, the history is deflated by the platform's encoder, in pieces.
  const long = encodeNdjsonBytes(
    Array.from({ length: 6000 }, (_, i) => ({ ...history[0], seq: i + 1 })) as HistoryEntry[],
  );

  it("writes what packProject writes, in an archive unzip and Python check clean", async () => {
    expect(long.length).toBeGreaterThan(2 << 20);
    for (const b of [bundle(), bundle({ history: long }), bundle({ history: [], assets: {} })]) {
      const sync = pack(b);
      const bytes = await packProjectAsync(b, { now: () => AT });
      expect(unzipTest(bytes)).toMatch(/No errors detected/);
      expect(pythonEntries(bytes)).toEqual(pythonEntries(sync));
      expect(unpackRaw(bytes)).toEqual(unpackRaw(sync));
      // Compared as read only for the short histories: entry by entry, the long one takes long.
      if (b.history !== long) expect(unpackProject(bytes)).toEqual(unpackProject(sync));
    }
  });

  it("gives the thread back between pieces of a long entry", async () => {
    let pauses = 0;
    const pause = () => {
      pauses++;
      return Promise.resolve();
    };
    const data = Uint8Array.from({ length: 3 << 20 }, (_, i) => (i * 7) % 251);
    const bytes = await writeZipAsync([{ name: "a", data, deflate: true }], AT, pause);
    expect(pauses).toBeGreaterThanOrEqual(6); // three pieces deflated, three checksummed
    expect(unzipTest(bytes)).toMatch(/No errors detected/);
  });
});

function failure(run: () => unknown): Error {
  try {
    run();
  } catch (err) {
    return err as Error;
  }
  throw new Error("expected a failure");
}

describe("packProject", () => {
  it("writes the entries in order, text deflated and the rest stored, readable by Python and unzip", () => {
    const bytes = pack();
    const { entries, comment } = pythonEntries(bytes);
    expect(comment).toBe(0);
    expect(entries.map((e) => [e.name, e.method])).toEqual([
      ["manifest.json", 8],
      ["document.json", 8],
      ["history.ndjson", 8],
      ["assets/cover000000000001", 0],
      ["assets/cover000000000000", 0],
      ["thumbnail.png", 0],
      ["versions/sp1.webp", 0],
    ]);
    for (const e of entries) {
      expect(e).toMatchObject({
        flags: 0,
        version: 20,
        made: 20,
        system: 0,
        extAttr: 0,
        extra: 0,
        comment: 0,
      });
      expect(e.date).toEqual([2026, 12, 16, 10, 30, 44]);
    }
    expect(unzipTest(bytes)).toMatch(/No errors detected/);
  });

  it("writes the three texts exactly: indented manifest, compact document without storage, NDJSON", () => {
    const b = bundle({
      document: { ...currentDocument(), storage: { kind: "local", path: "/x" } } as never,
    });
    const files = unpackRaw(pack(b));
    expect(files["manifest.json"]).toBe(JSON.stringify(b.manifest, null, 2));
    expect(files["document.json"]).toBe(JSON.stringify(currentDocument()));
    expect(files["history.ndjson"].split("\n")).toHaveLength(3);
    expect(files["history.ndjson"].endsWith("}\n")).toBe(true);
  });

  it("writes an empty history as an empty entry and leaves out a missing thumbnail", () => {
    const bytes = pack(bundle({ history: [], thumbnail: null, assets: {}, previews: {} }));
    expect(pythonEntries(bytes).entries.map((e) => e.name)).toEqual([
      "manifest.json",
      "document.json",
      "history.ndjson",
    ]);
    expect(unpackRaw(bytes)["history.ndjson"]).toBe("");
  });

  it("flags a name outside ASCII as UTF-8 and reads it back", () => {
    const bytes = pack(bundle({ assets: { "portada-ñ": Uint8Array.from([1]) } }));
    const entry = pythonEntries(bytes).entries.find((e) => e.name === "assets/portada-ñ");
    expect(entry?.flags).toBe(0x800);
    expect(unzipTest(bytes)).toMatch(/No errors detected/);
    expect(Object.keys(unpackProject(bytes).assets)).toEqual(["portada-ñ"]);
  });

  it.each([new Date(1979, 11, 31), new Date(2100, 0, 1), new Date(Number.NaN)])(
    "fails when the clock reads %s, outside the ZIP date field",
    (at) => {
      expect(() => packProject(bundle(), { now: () => at })).toThrow(/no cabe en un archivo ZIP/);
    },
  );
});

function unpackRaw(bytes: Uint8Array): Record<string, string> {
  // Reads the text entries with the real inflater only, independent of our reader.
  const out: Record<string, string> = {};
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  let at = 0;
  while (view.getUint32(at, true) === 0x04034b50) {
    const method = view.getUint16(at + 8, true);
    const size = view.getUint32(at + 18, true);
    const nameLength = view.getUint16(at + 26, true);
    const name = new TextDecoder().decode(bytes.subarray(at + 30, at + 30 + nameLength));
    const data = bytes.subarray(at + 30 + nameLength, at + 30 + nameLength + size);
    if (method === 8) out[name] = withTempInflate(data);
    at += 30 + nameLength + size;
  }
  return out;
}

function withTempInflate(data: Uint8Array): string {
  return new TextDecoder().decode(inflateRawSync(data));
}

describe("unpackProject", () => {
  it("gives back what was packed, with the current version and the index rebuilt", () => {
    const b = bundle();
    const out = unpackProject(pack(b));
    expect(out.manifest).toEqual({ ...b.manifest, schemaVersion: 6 });
    expect(out.document).toEqual({ ...b.document, elementIndex: { t1: 0 } });
    expect(out.history).toEqual(b.history);
    expect(out.assets).toEqual(b.assets);
    expect(Object.keys(out.assets)).toEqual(["cover000000000001", "cover000000000000"]);
    expect(out.thumbnail).toEqual(b.thumbnail);
    expect(out.previews).toEqual(b.previews);
  });

  it("migrates an old file and keeps manifest keys it does not know", () => {
    const { iconVariant: _v, iconTint: _t, ...oldBadges } = badgesElement("b");
    const old = {
      ...currentDocument(),
      library: undefined,
      elements: [{ ...oldBadges, iconColor: "#fff" }],
    };
    const entry = {
      seq: 1,
      at: "x",
      kind: "do",
      label: "l",
      op: { type: "element.add", element: old.elements[0], index: 0 },
    };
    const out = unpackProject(
      archive({
        "manifest.json": json(manifest(2, { extra: "sigue" })),
        "document.json": json(old),
        "history.ndjson": `${JSON.stringify(entry)}\nno es json\n\n`,
      }),
    );
    expect(out.manifest.schemaVersion).toBe(6);
    expect(out.manifest.extra).toBe("sigue");
    expect(out.document.library).toEqual([]);
    expect(out.document.elements[0]).toEqual({
      ...oldBadges,
      iconVariant: "brand",
      iconTint: null,
    });
    expect(out.history).toHaveLength(1);
    expect((out.history[0].op as { element: unknown }).element).toEqual(out.document.elements[0]);
  });

  it("reads a file without history or thumbnail, ignores bare folder entries and lets later duplicates win", () => {
    const out = unpackProject(
      archive({
        "manifest.json": json(manifest(6)),
        "document.json": json(currentDocument()),
        "assets/": "",
        "versions/": "",
        "assets/a": "uno",
        "otro/b": "x",
      }),
    );
    expect(out.history).toEqual([]);
    expect(out.thumbnail).toBeNull();
    expect(Object.keys(out.assets)).toEqual(["a"]);
    expect(out.previews).toEqual({});
  });

  it("takes the later of two entries with the same name", () => {
    const deflated = (value: unknown) => ({
      body: deflateSync(json(value)),
      method: 8,
      size: json(value).length,
    });
    const zip = rawZip([
      { name: "manifest.json", ...deflated(manifest(6)) },
      { name: "document.json", ...deflated(currentDocument({ name: "primero" })) },
      { name: "document.json", ...deflated(currentDocument({ name: "segundo" })) },
    ]);
    expect(unpackProject(zip).document.name).toBe("segundo");
  });

  it("reads an archive written by another tool, with ZIP64 local headers", () => {
    const zip = pythonArchive(
      {
        "manifest.json": JSON.stringify(manifest(6)),
        "document.json": JSON.stringify(currentDocument({ name: "Desde Python" })),
        "assets/x": "bytes",
      },
      "document.json",
    );
    const out = unpackProject(zip);
    expect(out.document.name).toBe("Desde Python");
    expect(new TextDecoder().decode(out.assets.x)).toBe("bytes");
  });

  it("honours ZIP64 end records", () => {
    const plain = archive({
      "manifest.json": json(manifest(6)),
      "document.json": json(currentDocument()),
    });
    const end = plain.length - 22;
    const v = new DataView(plain.buffer);
    const [count, size, offset] = [
      v.getUint16(end + 10, true),
      v.getUint32(end + 12, true),
      v.getUint32(end + 16, true),
    ];
    const out = new Uint8Array(end + 56 + 20 + 22);
    out.set(plain.subarray(0, end));
    const o = new DataView(out.buffer);
    o.setUint32(end, 0x06064b50, true);
    o.setBigUint64(end + 4, 44n, true);
    o.setUint16(end + 12, 45, true);
    o.setUint16(end + 14, 45, true);
    o.setBigUint64(end + 24, BigInt(count), true);
    o.setBigUint64(end + 32, BigInt(count), true);
    o.setBigUint64(end + 40, BigInt(size), true);
    o.setBigUint64(end + 48, BigInt(offset), true);
    o.setUint32(end + 56, 0x07064b50, true);
    o.setBigUint64(end + 64, BigInt(end), true);
    o.setUint32(end + 72, 1, true);
    const e = end + 76;
    o.setUint32(e, 0x06054b50, true);
    o.setUint16(e + 8, 0xffff, true);
    o.setUint16(e + 10, 0xffff, true);
    o.setUint32(e + 12, 0xffffffff, true);
    o.setUint32(e + 16, 0xffffffff, true);
    expect(unpackProject(out).manifest.projectId).toBe(PROJECT_ID);
  });

  it("reads a BOM-prefixed manifest", () => {
    const withBom = new Uint8Array([0xef, 0xbb, 0xbf, ...json(manifest(6))]);
    const zip = archive({ "manifest.json": withBom, "document.json": json(currentDocument()) });
    expect(unpackProject(zip).manifest.projectId).toBe(PROJECT_ID);
  });

  const valid = (): Uint8Array => pack(bundle());
  const truncated = (): Uint8Array => valid().subarray(0, 200);
  const storedAs = (method: number): Uint8Array => {
    const bytes = valid();
    const view = new DataView(bytes.buffer);
    // Rewrite the method of the first central entry.
    const cd = view.getUint32(bytes.length - 6, true);
    view.setUint16(cd + 10, method, true);
    return bytes;
  };

  it.each<[string, () => Uint8Array, string | RegExp]>([
    ["no bytes at all", () => new Uint8Array(), /^no se pudo abrir el contenedor \(.+\)$/],
    ["a truncated archive", truncated, /^no se pudo abrir el contenedor \(.+\)$/],
    [
      "an unknown method",
      () => storedAs(12),
      "no se pudo abrir el contenedor (método de compresión 12 no admitido en manifest.json)",
    ],
    [
      "a corrupt deflate stream",
      () =>
        rawZip([
          { name: "manifest.json", body: Uint8Array.from([0xff, 0xff, 0xff]), method: 8, size: 3 },
        ]),
      /^no se pudo abrir el contenedor \(no se pudo descomprimir manifest.json/,
    ],
    [
      "an entry named with ../",
      () => archive({ "manifest.json": json(manifest(6)), "assets/../../fuera": "x" }),
      "no se pudo abrir el contenedor (nombre de entrada no válido: assets/../../fuera)",
    ],
    [
      "an absolute entry name",
      () => archive({ "/etc/passwd": "x" }),
      "no se pudo abrir el contenedor (nombre de entrada no válido: /etc/passwd)",
    ],
    [
      "a backslash entry name",
      () => archive({ "versions\\..\\x": "x" }),
      /nombre de entrada no válido/,
    ],
    ["an archive without entries", () => archive({}), "falta manifest.json"],
    [
      "a manifest that is not JSON",
      () => archive({ "manifest.json": "{roto" }),
      "manifest.json no es JSON válido",
    ],
    [
      "a manifest that is a list",
      () => archive({ "manifest.json": "[6]" }),
      "manifest.json sin schemaVersion",
    ],
    [
      "a version given as text",
      () => archive({ "manifest.json": json(manifest("6")) }),
      "manifest.json sin schemaVersion",
    ],
    ["no document", () => archive({ "manifest.json": json(manifest(6)) }), "falta document.json"],
    [
      "a document that is not JSON",
      () => archive({ "manifest.json": json(manifest(6)), "document.json": "{" }),
      "document.json no es JSON válido",
    ],
    [
      "a document that is a list at a newer version",
      () => archive({ "manifest.json": json(manifest(7)), "document.json": "[]" }),
      "el documento no es un objeto",
    ],
    [
      "version 0",
      () =>
        archive({ "manifest.json": json(manifest(0)), "document.json": json(currentDocument()) }),
      "schemaVersion inválida: 0",
    ],
    [
      "an empty project id in the document",
      () =>
        archive({
          "manifest.json": json(manifest(6, { projectId: "" })),
          "document.json": json(currentDocument({ id: "" })),
        }),
      'el campo "id" falta o no es válido',
    ],
    [
      "an empty project id in the manifest",
      () =>
        archive({
          "manifest.json": json(manifest(6, { projectId: "" })),
          "document.json": json(currentDocument()),
        }),
      'el campo "projectId" del manifiesto falta o no es válido',
    ],
    [
      "a path as project id",
      () =>
        archive({
          "manifest.json": json(manifest(6, { projectId: "../../../aaaaaaa" })),
          "document.json": json(currentDocument()),
        }),
      'el campo "projectId" del manifiesto falta o no es válido',
    ],
    [
      "ids that disagree",
      () =>
        archive({
          "manifest.json": json(manifest(6, { projectId: "zzzzzzzzzzzzzzzz" })),
          "document.json": json(currentDocument()),
        }),
      `el manifiesto es del proyecto zzzzzzzzzzzzzzzz y el documento del ${PROJECT_ID}`,
    ],
  ])("refuses %s as corrupt", (_label, make, detail) => {
    const err = failure(() => unpackProject(make()));
    expect(err).toBeInstanceOf(CorruptFileError);
    const got = (err as CorruptFileError).detail;
    if (typeof detail === "string") expect(got).toBe(detail);
    else expect(got).toMatch(detail);
    expect(err.message).toBe(`El archivo .vantile está dañado: ${got}`);
    expect((err as CorruptFileError).userAction).toBe("none");
  });

  it("reports a newer schema with a valid document as NewerSchemaError", () => {
    const zip = archive({
      "manifest.json": json(manifest(7)),
      "document.json": json(currentDocument()),
    });
    expect(failure(() => unpackProject(zip))).toBeInstanceOf(NewerSchemaError);
  });

  it("refuses an entry that declares a huge size before inflating it", () => {
    const zip = rawZip([
      { name: "manifest.json", body: deflateSync(json(manifest(6))), method: 8, size: 0xfffffff0 },
    ]);
    const err = failure(() => unpackProject(zip)) as CorruptFileError;
    expect(err.detail).toBe(
      "no se pudo abrir el contenedor (la entrada manifest.json declara 4294967280 bytes, más de los 536870912 admitidos)",
    );
  });

  it("refuses an entry that inflates to more than it declares", () => {
    const zip = rawZip([
      { name: "manifest.json", body: deflateSync(json(manifest(6))), method: 8, size: 10 },
    ]);
    expect((failure(() => unpackProject(zip)) as CorruptFileError).detail).toBe(
      "no se pudo abrir el contenedor (manifest.json no tiene el tamaño que declara)",
    );
  });

  it("bounds the sum of declared sizes", () => {
    const zip = archive({
      "manifest.json": json(manifest(6)),
      "document.json": json(currentDocument()),
    });
    const err = failure(() =>
      unpackProject(zip, { limits: { maxEntryBytes: 10_000, maxTotalBytes: 300 } }),
    ) as CorruptFileError;
    expect(err.detail).toMatch(
      /^no se pudo abrir el contenedor \(las entradas declaran \d+ bytes, más de los 300 admitidos\)$/,
    );
  });
});
