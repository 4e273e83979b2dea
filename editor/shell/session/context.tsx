import { createContext, useContext, type ReactNode } from "react";
import type { SessionApi } from "./types";

const SessionContext = createContext<SessionApi | null>(null);

/** Hands the controller's current api to everything inside it. */
export function SessionProvider({
  session,
  children,
}: {
  session: SessionApi;
  children?: ReactNode;
}): ReactNode {
  return <SessionContext.Provider value={session}>{children}</SessionContext.Provider>;
}

/** The session api of the nearest `SessionProvider`. */
export function useSession(): SessionApi {
  const session = useContext(SessionContext);
  if (!session) throw new Error("Falta <SessionProvider> por encima");
  return session;
}
