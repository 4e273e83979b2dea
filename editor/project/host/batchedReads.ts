import type { FileRead, FileSystem, ReadFilesOptions } from "../../platform";

interface Waiting {
  path: string;
  resolve: (read: FileRead) => void;
  reject: (reason: unknown) => void;
}

/**
 * Reads asked for within one turn (a screen's rows mounting together) go to the host in one
 * batched call instead of one call each.
 */
export class BatchedReads {
  private waiting: Waiting[] = [];

  constructor(
    private readonly fs: FileSystem,
    private readonly options: ReadFilesOptions,
  ) {}

  read(path: string): Promise<FileRead> {
    return new Promise((resolve, reject) => {
      this.waiting.push({ path, resolve, reject });
      if (this.waiting.length === 1) queueMicrotask(() => this.flush());
    });
  }

  private flush(): void {
    const batch = this.waiting;
    this.waiting = [];
    void this.fs
      .readFiles(
        batch.map((w) => w.path),
        this.options,
      )
      .then(
        (reads) => batch.forEach((w, i) => w.resolve(reads[i])),
        (reason: unknown) => batch.forEach((w) => w.reject(reason)),
      );
  }
}
