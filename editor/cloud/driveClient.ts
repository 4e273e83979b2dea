// A stateless client of the Drive v3 API: each call takes the account's current auth and makes
// one or two requests.
import { AuthRequiredError, DriveConflictError, DriveError, DriveOfflineError } from "./errors";
import type {
  DriveAccountInfo,
  DriveAuth,
  DriveFile,
  PortRequest,
  PortResponse,
  RemoteRef,
  UploadRequest,
} from "./driveTypes";

export const GOOGLE_API_ORIGIN = "https://www.googleapis.com";
export const DRIVE_API = `${GOOGLE_API_ORIGIN}/drive/v3`;
export const DRIVE_UPLOAD = `${GOOGLE_API_ORIGIN}/upload/drive/v3`;
export const APP_FOLDER_NAME = "Vantile";
export const FOLDER_MIME_TYPE = "application/vnd.google-apps.folder";
export const PROJECT_MIME_TYPE = "application/vnd.vantile.project+zip";
export const PROJECT_ID_PROPERTY = "vantileProjectId";
export const FILE_FIELDS = "id,name,headRevisionId,modifiedTime,trashed,size";
export const MULTIPART_BOUNDARY = "vantile-multipart-boundary";
export const UNTITLED_FILE_NAME = "Sin título";
const EPOCH_ISO = new Date(0).toISOString();
const NAME_LIMIT = 120;

const encoder = new TextEncoder();
const decoder = new TextDecoder("utf-8", { fatal: true });

function readJson(body: Uint8Array): unknown {
  return JSON.parse(decoder.decode(body));
}

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/** Escapes a value put between single quotes in a Drive query. */
export function escapeQueryValue(value: string): string {
  return value.replace(/\\/g, "\\\\").replace(/'/g, "\\'");
}

function listingQuery(params: { q: string; orderBy?: string; pageSize: number }): string {
  const query = new URLSearchParams();
  query.append("q", params.q);
  query.append("spaces", "drive");
  query.append("fields", `files(${FILE_FIELDS})`);
  if (params.orderBy) query.append("orderBy", params.orderBy);
  query.append("pageSize", String(params.pageSize));
  return query.toString();
}

async function send(auth: DriveAuth, request: PortRequest, token: string): Promise<PortResponse> {
  try {
    return await auth.http({
      ...request,
      headers: { ...request.headers, authorization: `Bearer ${token}` },
    });
  } catch (cause) {
    throw new DriveOfflineError(cause);
  }
}

export async function driveRequest(auth: DriveAuth, request: PortRequest): Promise<PortResponse> {
  let response = await send(auth, request, auth.accessToken);
  // An access token can be invalidated before it expires; while the refresh token still works,
  // one refresh and one retry keep the account signed in.
  if (response.status === 401 && auth.renew) {
    response = await send(auth, request, await auth.renew());
  }
  if (response.status < 400) return response;
  let reason = "desconocido";
  let message = `Drive respondió ${response.status}`;
  try {
    const answer = readJson(response.body);
    const error = isObject(answer) ? answer.error : undefined;
    if (isObject(error)) {
      if (typeof error.message === "string") message = error.message;
      const first = Array.isArray(error.errors) ? (error.errors[0] as unknown) : undefined;
      if (isObject(first) && typeof first.reason === "string") reason = first.reason;
    }
  } catch {
    // A body that is not JSON keeps the defaults.
  }
  if (response.status === 401) throw new AuthRequiredError(reason);
  throw new DriveError(message, response.status, reason);
}

export function parseDriveFile(answer: unknown): DriveFile {
  const o = isObject(answer) ? answer : {};
  if (typeof o.id !== "string")
    throw new DriveError("Drive devolvió un fichero sin id", 200, "sin_id");
  const size = typeof o.size === "string" || typeof o.size === "number" ? Number(o.size) : NaN;
  return {
    id: o.id,
    name: typeof o.name === "string" ? o.name : "",
    headRevisionId: typeof o.headRevisionId === "string" ? o.headRevisionId : null,
    modifiedTime: typeof o.modifiedTime === "string" ? o.modifiedTime : EPOCH_ISO,
    trashed: o.trashed === true,
    size: Number.isFinite(size) && size >= 0 ? size : null,
  };
}

function fileList(answer: unknown): DriveFile[] {
  const files = isObject(answer) && Array.isArray(answer.files) ? answer.files : [];
  return files.map(parseDriveFile);
}

async function getJson(auth: DriveAuth, url: string): Promise<unknown> {
  const response = await driveRequest(auth, { method: "GET", url, headers: {} });
  return readJson(response.body);
}

async function sendJson(
  auth: DriveAuth,
  method: string,
  url: string,
  body: unknown,
): Promise<unknown> {
  const response = await driveRequest(auth, {
    method,
    url,
    headers: { "content-type": "application/json" },
    body: encoder.encode(JSON.stringify(body)),
  });
  return readJson(response.body);
}

const fileUrl = (fileId: string): string => `${DRIVE_API}/files/${encodeURIComponent(fileId)}`;

export async function getAccountInfo(auth: DriveAuth): Promise<DriveAccountInfo> {
  const answer = await getJson(
    auth,
    `${DRIVE_API}/about?fields=user(displayName,emailAddress,photoLink)`,
  );
  const user = isObject(answer) && isObject(answer.user) ? answer.user : {};
  const text = (value: unknown): string | null =>
    typeof value === "string" && value !== "" ? value : null;
  return {
    displayName: text(user.displayName),
    emailAddress: text(user.emailAddress),
    photoLink: text(user.photoLink),
  };
}

export async function findAppFolder(auth: DriveAuth): Promise<DriveFile | null> {
  const q = `name='${escapeQueryValue(APP_FOLDER_NAME)}' and mimeType='${FOLDER_MIME_TYPE}' and trashed=false`;
  const answer = await getJson(auth, `${DRIVE_API}/files?${listingQuery({ q, pageSize: 10 })}`);
  return fileList(answer)[0] ?? null;
}

export async function createAppFolder(auth: DriveAuth): Promise<DriveFile> {
  return parseDriveFile(
    await sendJson(auth, "POST", `${DRIVE_API}/files?fields=${FILE_FIELDS}`, {
      name: APP_FOLDER_NAME,
      mimeType: FOLDER_MIME_TYPE,
    }),
  );
}

export async function ensureAppFolder(auth: DriveAuth): Promise<DriveFile> {
  return (await findAppFolder(auth)) ?? (await createAppFolder(auth));
}

export async function listFolder(auth: DriveAuth, folderId: string): Promise<DriveFile[]> {
  const q = `'${escapeQueryValue(folderId)}' in parents and trashed=false`;
  const query = listingQuery({ q, orderBy: "modifiedTime desc", pageSize: 100 });
  return fileList(await getJson(auth, `${DRIVE_API}/files?${query}`));
}

export async function findProjectFile(
  auth: DriveAuth,
  projectId: string,
): Promise<DriveFile | null> {
  const q = `appProperties has { key='${PROJECT_ID_PROPERTY}' and value='${escapeQueryValue(projectId)}' } and trashed=false`;
  const answer = await getJson(auth, `${DRIVE_API}/files?${listingQuery({ q, pageSize: 10 })}`);
  return fileList(answer)[0] ?? null;
}

export async function getDriveFile(auth: DriveAuth, fileId: string): Promise<DriveFile> {
  return parseDriveFile(await getJson(auth, `${fileUrl(fileId)}?fields=${FILE_FIELDS}`));
}

export async function downloadDriveFile(auth: DriveAuth, fileId: string): Promise<Uint8Array> {
  const response = await driveRequest(auth, {
    method: "GET",
    url: `${fileUrl(fileId)}?alt=media`,
    headers: {},
  });
  return response.body;
}

/** The multipart/related body of an upload: the metadata, then the project's bytes. */
export function multipartBody(metadata: unknown, content: Uint8Array): Uint8Array {
  const head = encoder.encode(
    `--${MULTIPART_BOUNDARY}\r\n` +
      "content-type: application/json; charset=UTF-8\r\n\r\n" +
      `${JSON.stringify(metadata)}\r\n` +
      `--${MULTIPART_BOUNDARY}\r\n` +
      `content-type: ${PROJECT_MIME_TYPE}\r\n\r\n`,
  );
  const tail = encoder.encode(`\r\n--${MULTIPART_BOUNDARY}--\r\n`);
  const body = new Uint8Array(head.length + content.length + tail.length);
  body.set(head, 0);
  body.set(content, head.length);
  body.set(tail, head.length + content.length);
  return body;
}

async function sendMultipart(
  auth: DriveAuth,
  method: string,
  url: string,
  metadata: unknown,
  content: Uint8Array,
): Promise<DriveFile> {
  const response = await driveRequest(auth, {
    method,
    url,
    headers: { "content-type": `multipart/related; boundary=${MULTIPART_BOUNDARY}` },
    body: multipartBody(metadata, content),
  });
  return parseDriveFile(readJson(response.body));
}

export function createProjectFile(
  auth: DriveAuth,
  name: string,
  projectId: string,
  folderId: string,
  content: Uint8Array,
): Promise<DriveFile> {
  return sendMultipart(
    auth,
    "POST",
    `${DRIVE_UPLOAD}/files?uploadType=multipart&fields=${FILE_FIELDS}`,
    {
      name,
      parents: [folderId],
      mimeType: PROJECT_MIME_TYPE,
      appProperties: { [PROJECT_ID_PROPERTY]: projectId },
    },
    content,
  );
}

export function updateProjectFile(
  auth: DriveAuth,
  fileId: string,
  content: Uint8Array,
  name: string,
): Promise<DriveFile> {
  return sendMultipart(
    auth,
    "PATCH",
    `${DRIVE_UPLOAD}/files/${encodeURIComponent(fileId)}?uploadType=multipart&fields=${FILE_FIELDS}`,
    { name },
    content,
  );
}

export async function trashDriveFile(auth: DriveAuth, fileId: string): Promise<DriveFile> {
  return parseDriveFile(
    await sendJson(auth, "PATCH", `${fileUrl(fileId)}?fields=${FILE_FIELDS}`, { trashed: true }),
  );
}

/** Writes a project to Drive, refusing to overwrite a file that changed since it was last seen. */
export async function uploadProject(auth: DriveAuth, request: UploadRequest): Promise<DriveFile> {
  const { remote, folderId, projectId, name, content } = request;
  const force = request.force === true;
  if (!remote) {
    const found = await findProjectFile(auth, projectId);
    if (!found) return createProjectFile(auth, name, projectId, folderId, content);
    if (!force) throw new DriveConflictError(found.id, null, found);
    return updateProjectFile(auth, found.id, content, name);
  }
  if (force) return updateProjectFile(auth, remote.fileId, content, name);
  const current = await getDriveFile(auth, remote.fileId);
  if (current.trashed) return createProjectFile(auth, name, projectId, folderId, content);
  if (current.headRevisionId !== remote.headRevisionId) {
    throw new DriveConflictError(remote.fileId, remote.headRevisionId, current);
  }
  return updateProjectFile(auth, remote.fileId, content, name);
}

export function remoteOf(file: DriveFile): RemoteRef {
  return { fileId: file.id, headRevisionId: file.headRevisionId, modifiedTime: file.modifiedTime };
}

const UNSAFE_NAME_CHARACTERS = /[/\\:*?"<>|]/g;

/** The Drive file name of a project. */
export function driveFileName(projectName: string | null): string {
  let name = (projectName ?? UNTITLED_FILE_NAME).trim();
  if (name === "") name = UNTITLED_FILE_NAME;
  name = name.replace(UNSAFE_NAME_CHARACTERS, "-").slice(0, NAME_LIMIT);
  return `${name}.vantile`;
}
