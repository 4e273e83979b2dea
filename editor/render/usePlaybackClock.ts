import { useEffect, useState, useSyncExternalStore } from "react";
import type { FrameSource, PlaybackClock } from "./playbackClock";
import { browserFrameSource, PlaybackClockController } from "./playbackClock";

/** One playback clock for the life of the calling component, over the given loop length. */
export function usePlaybackClock(
  loopMs: number,
  frames: FrameSource = browserFrameSource,
): PlaybackClock {
  const [clock] = useState(() => new PlaybackClockController(loopMs, frames));
  useEffect(() => {
    clock.setLoopDuration(loopMs);
  }, [clock, loopMs]);
  useEffect(() => {
    clock.attach();
    return () => clock.detach();
  }, [clock]);
  return useSyncExternalStore(clock.subscribe, () => clock.state);
}
