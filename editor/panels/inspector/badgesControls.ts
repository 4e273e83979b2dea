import { updateElementOp } from "../../canvas";
import { PLATFORM_ICONS } from "../../catalog";
import type { BadgeLayout, IconVariant, PlatformBadgesElement, PlatformId } from "../../model";
import { BADGE_LAYOUT_LABELS, ICON_VARIANT_LABELS, PLATFORM_LABELS } from "../../model";
import { defaultNameStyle, platformPalette } from "../../render";
import { oneDecimalPercent } from "../format";
import type { Control, SectionInput } from "./controls";
import { optionsOf } from "./controls";

/** A chosen platform is taken out; another one goes at the end. */
export function togglePlatform(
  platforms: readonly PlatformId[],
  platform: PlatformId,
): PlatformId[] {
  return platforms.includes(platform)
    ? platforms.filter((p) => p !== platform)
    : [...platforms, platform];
}

export function hasIcon(platform: PlatformId): boolean {
  return PLATFORM_ICONS[platform] !== undefined;
}

/** Chosen platforms painted as their name, in the element's order. */
export function platformsWithoutIcon(platforms: readonly PlatformId[]): string[] {
  return platforms.filter((p) => !hasIcon(p)).map((p) => PLATFORM_LABELS[p]);
}

/** The tones the chosen platforms' brands allow, without repeats. */
export function badgePalette(platforms: readonly PlatformId[]): string[] {
  return [...new Set(platforms.flatMap((p) => platformPalette(p)))];
}

/** "Color", "Diseño", "Separación" and "Mostrar los nombres". */
export function badgesControls(input: SectionInput<PlatformBadgesElement>): {
  variant: Control;
  rest: Control[];
} {
  const { element, edit, clave } = input;
  const update = (patch: Partial<PlatformBadgesElement>, suffix?: string) =>
    edit(updateElementOp(element, patch), suffix === undefined ? undefined : clave(suffix));
  const { black, white } = ICON_VARIANT_LABELS;
  return {
    variant: {
      kind: "segmented",
      label: "Color",
      value: element.iconVariant,
      options: optionsOf({ black, white }),
      onChange: (v) => update({ iconVariant: v as IconVariant }, "variant"),
    },
    rest: [
      {
        kind: "segmented",
        label: "Diseño",
        value: element.layout,
        options: optionsOf(BADGE_LAYOUT_LABELS),
        onChange: (v) => update({ layout: v as BadgeLayout }, "layout"),
      },
      {
        kind: "slider",
        label: "Separación",
        value: element.gap,
        min: 0,
        max: 0.2,
        step: 0.005,
        format: oneDecimalPercent,
        onChange: (gap) => update({ gap }, "gap"),
      },
      {
        kind: "switch",
        label: "Mostrar los nombres",
        value: element.showNames,
        // Names are drawn only in a style: the first switch-on gives one, in the same edit.
        onChange: (showNames) =>
          update(
            showNames && element.labelStyle === null
              ? { showNames, labelStyle: defaultNameStyle(element) }
              : { showNames },
          ),
      },
    ],
  };
}
