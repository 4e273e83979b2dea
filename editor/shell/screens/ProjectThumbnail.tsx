import { useEffect, useState, type ReactNode } from "react";

/** The project's stored thumbnail, or an empty tile. */
export function ProjectThumbnail({
  projectId,
  read,
}: {
  projectId: string;
  read: (projectId: string) => Promise<string | null>;
}): ReactNode {
  const [address, setAddress] = useState<string | null>(null);
  useEffect(() => {
    let live = true;
    let held: string | null = null;
    setAddress(null);
    read(projectId).then(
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
  }, [projectId, read]);
  if (!address) return <span className="noart" />;
  return <img src={address} alt="" width={44} height={44} />;
}
