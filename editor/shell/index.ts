// The shell's lower parts, for the layers above them: the interface kit, messages and
// formatting, the session controller, and updates with the first-run tour. The screens that
// compose every region have an entry of their own (`./screens`), imported by `main.tsx` alone.
export * from "./kit";
export * from "./messages";
export * from "./session";
export * from "./updates";
