// Project files and local storage: the ".vantile" format, the workspace folders, the
// recent-projects list and inventory, and the desktop host object.
export * from "./format";
export * from "./workspace";
export * from "./host";
