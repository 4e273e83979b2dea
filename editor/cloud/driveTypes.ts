// Records of the Drive client.

/** One request through the shell's HTTP service; fails only when no answer arrives. */
export interface PortRequest {
  method: string;
  url: string;
  headers: Record<string, string>;
  body?: string | Uint8Array;
}

export interface PortResponse {
  status: number;
  /** Names in lower case. */
  headers: Record<string, string>;
  body: Uint8Array;
}

export type HttpPort = (request: PortRequest) => Promise<PortResponse>;

export interface DriveAuth {
  http: HttpPort;
  accessToken: string;
  /**
   * A new access token after Google turned this one down early; absent where the auth cannot
   * be renewed.
   */
  renew?(): Promise<string>;
}

export interface DriveFile {
  id: string;
  name: string;
  headRevisionId: string | null;
  modifiedTime: string;
  trashed: boolean;
  size: number | null;
}

export interface DriveAccountInfo {
  displayName: string | null;
  emailAddress: string | null;
  photoLink: string | null;
}

/** The Drive file a project is known to live in. */
export interface RemoteRef {
  fileId: string;
  headRevisionId: string | null;
  modifiedTime: string;
}

export interface UploadRequest {
  remote: RemoteRef | null;
  folderId: string;
  projectId: string;
  name: string;
  content: Uint8Array;
  force?: boolean;
}
