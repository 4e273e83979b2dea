import type { ReactNode } from "react";
import { ICON_GRID, UI_ICONS, type UiIconName } from "../../catalog";

export interface IconProps {
  nombre: UiIconName;
  /** Side in pixels. */
  tamano?: number;
}

/** One interface icon in the colour of the text around it. */
export function Icon({ nombre, tamano = 16 }: IconProps): ReactNode {
  const paths = UI_ICONS[nombre];
  return (
    <svg
      className="md-icono"
      width={tamano}
      height={tamano}
      viewBox={`0 0 ${ICON_GRID} ${ICON_GRID}`}
      aria-hidden="true"
      focusable="false"
    >
      {paths.map((path, i) =>
        path.fill ? (
          <path key={i} d={path.d} fill="currentColor" stroke="none" />
        ) : (
          <path
            key={i}
            d={path.d}
            fill="none"
            stroke="currentColor"
            strokeWidth={1.5}
            strokeLinecap="round"
            strokeLinejoin="round"
          />
        ),
      )}
    </svg>
  );
}
