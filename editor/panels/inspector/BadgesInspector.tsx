import { updateElementOp } from "../../canvas";
import { ICON_PROVENANCE_NOTES } from "../../catalog";
import type { PlatformBadgesElement } from "../../model";
import { PLATFORM_IDS, PLATFORM_LABELS } from "../../model";
import { Icon } from "../../shell";
import { InspectorSection } from "../widgets";
import {
  badgePalette,
  badgesControls,
  hasIcon,
  platformsWithoutIcon,
  togglePlatform,
} from "./badgesControls";
import { ControlList } from "./ControlList";
import type { SectionInput } from "./controls";

export function BadgesInspector({ input }: { input: SectionInput<PlatformBadgesElement> }) {
  const { element, edit } = input;
  const update = (patch: Partial<PlatformBadgesElement>) => edit(updateElementOp(element, patch));
  const missing = platformsWithoutIcon(element.platforms);
  const palette = badgePalette(element.platforms);
  const { variant, rest } = badgesControls(input);
  return (
    <InspectorSection title="Plataformas">
      <div className="plataformas" role="group" aria-label="Plataformas">
        {PLATFORM_IDS.map((platform) => {
          const chosen = element.platforms.includes(platform);
          const name = PLATFORM_LABELS[platform];
          return (
            <button
              key={platform}
              type="button"
              className={chosen ? "md-chip dense selected" : "md-chip dense"}
              aria-pressed={chosen}
              title={ICON_PROVENANCE_NOTES[platform] ?? name}
              onClick={() => update({ platforms: togglePlatform(element.platforms, platform) })}
            >
              {name}
              {!hasIcon(platform) && <em>·</em>}
            </button>
          );
        })}
      </div>
      {missing.length > 0 && (
        <p className="nota">
          Sin logo oficial disponible: {missing.join(", ")}. Se pinta su nombre en vez del icono.
          Redibujar una marca no es una opción.
        </p>
      )}
      <ControlList controls={[variant]} />
      {palette.length > 0 && (
        <div className="campo grupo">
          <span>Tono</span>
          <div className="paleta">
            <button
              type="button"
              className={element.iconTint === null ? "activo" : undefined}
              title="Sin teñir"
              aria-label="Sin teñir"
              aria-pressed={element.iconTint === null}
              onClick={() => update({ iconTint: null })}
            >
              <Icon nombre="cerrar" tamano={12} />
            </button>
            {palette.map((color) => (
              <button
                key={color}
                type="button"
                className={element.iconTint === color ? "activo" : undefined}
                title={color}
                aria-label={color}
                aria-pressed={element.iconTint === color}
                style={{ background: color }}
                onClick={() => update({ iconTint: color })}
              />
            ))}
          </div>
          <p className="nota">
            Solo los logos cuya marca autoriza esos colores cambian; los demás se quedan como están.
            SoundCloud los admite <strong>solo sobre fondo negro</strong>: sobre cualquier otro, su
            logo va en negro.
          </p>
        </div>
      )}
      <ControlList controls={rest} />
    </InspectorSection>
  );
}
