/** Written into every new project's manifest and sent to the update service. */
export const APP_VERSION = "0.1.3";
