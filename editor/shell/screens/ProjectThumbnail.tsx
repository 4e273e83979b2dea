import { useEffect, useRef, useState, type ReactNode } from "react";

/** The project's stored thumbnail, or an empty tile. */
export function ProjectThumbnail({
  projectId,
  read,
}: {
  projectId: string;
  read: (projectId: string) => Promise<string | null>;
}): ReactNode {
  const [address, setAddress] = useState<string | null>(null);
  // The session hands a new `read` with every snapshot; only a new project asks again.
  const latestRead = useRef(read);
  latestRead.current = read;
  useEffect(() => {
    let live = true;
    let held: string | null = null;
    setAddress(null);
    latestRead.current(projectId).then(
      (url) => {
        if (!url) return;
        if (!live) {
          URL.revokeObjectURL(url);
          return;
        }
        held = url;
        setAddress(url);
      },
      () => {},
    );
    return () => {
      live = false;
      if (held) URL.revokeObjectURL(held);
    };
  }, [projectId]);
  if (!address) return <span className="noart" />;
  return <img src={address} alt="" width={44} height={44} />;
}
