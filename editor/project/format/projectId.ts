const PROJECT_ID = /^[0-9a-z]{16}$/;

/** A project identifier names a folder, so only the generated form is accepted. */
export function isProjectId(value: unknown): value is string {
  return typeof value === "string" && PROJECT_ID.test(value);
}
