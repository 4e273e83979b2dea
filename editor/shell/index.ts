// The application shell: the session controller, messages and formatting, the interface kit,
// updates and the first-run tour, and the screens.
export * from "./session";
export * from "./messages";
export * from "./kit";
export * from "./updates";
export * from "./screens";
