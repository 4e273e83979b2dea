import { useState } from "react";
import type { GalleryEntry } from "../../canvas";
import {
  addElementOp,
  createBadgesElement,
  createShapeElement,
  createStickerElement,
  createTextElement,
  galleryEntries,
  placeLibraryItem,
  removeLibraryItemOp,
} from "../../canvas";
import type { StickerDef } from "../../catalog";
import type { Element, Id, Project } from "../../model";
import { aspectOf, primaryArtboard } from "../../model";
import { Icon, useConfirm } from "../../shell";
import type { EditFn } from "../inspector";
import { StickerPicker } from "../stickers/StickerPicker";
import { EmptyState, useClickOutside } from "../widgets";
import type { AddMenuItem } from "./addMenu";
import { ADD_MENU_ITEMS } from "./addMenu";
import { ElementPreview } from "./ElementPreview";
import { GALLERY_DRAG_TYPE, itemMenuPosition } from "./galleryDrag";

export interface GalleryPanelProps {
  project: Project;
  busy: boolean;
  edit: EditFn;
  select: (id: Id | null) => void;
  onAddImage: () => void;
  onImportar: () => void;
  onFondo: (assetId: Id) => void;
  /** The asset of the active artboard's image background, or null. */
  fondoActual: Id | null;
}

interface ItemMenu {
  assetId: Id;
  x: number;
  y: number;
}

/** The add menu and the gallery: what is on the canvas, then what is only kept. */
export function GalleryPanel(props: GalleryPanelProps) {
  const { project, busy, edit, select, onAddImage, onImportar } = props;
  const [menuOpen, setMenuOpen] = useState(false);
  const [picking, setPicking] = useState(false);
  const [itemMenu, setItemMenu] = useState<ItemMenu | null>(null);
  const actions = useClickOutside<HTMLDivElement>(menuOpen, () => setMenuOpen(false));
  const entries = galleryEntries(project);
  const placed = entries.filter((e) => e.enUso);
  const kept = entries.filter((e) => !e.enUso);

  const add = async (element: Element) => {
    await edit(addElementOp(project, element));
    select(element.id);
  };
  const choose = (item: AddMenuItem) => {
    setMenuOpen(false);
    const action = item.action;
    switch (action.kind) {
      case "text":
        return void add(createTextElement("Texto"));
      case "image":
        return onAddImage();
      case "shape":
        return void add(createShapeElement(action.shape));
      case "sticker":
        return setPicking(true);
      case "badges":
        return void add(createBadgesElement());
    }
  };
  const pickSticker = (sticker: StickerDef) => {
    setPicking(false);
    const primary = primaryArtboard(project);
    const artboardAspect = aspectOf(primary.ratio, primary.orientation);
    void add(createStickerElement(sticker, { artboardAspect, style: "plano" }));
  };
  const place = async (entry: GalleryEntry) => {
    const placedOp = placeLibraryItem(project, entry);
    await edit(placedOp.op);
    select(placedOp.id);
  };

  return (
    <section className="galeria md-card" aria-label="Galería">
      <h2>Galería</h2>
      <div className="acciones" ref={actions}>
        <button
          type="button"
          className="md-button tonal dense"
          aria-expanded={menuOpen}
          aria-haspopup="menu"
          onClick={() => setMenuOpen((open) => !open)}
        >
          <Icon nombre="mas" tamano={16} />
          Añadir elemento
        </button>
        <button
          type="button"
          className="md-button outlined dense"
          disabled={busy}
          onClick={onImportar}
        >
          Importar portada…
        </button>
        {menuOpen && (
          <div className="tipos" role="menu">
            {ADD_MENU_ITEMS.map((item) => (
              <button
                key={item.id}
                type="button"
                role="menuitem"
                disabled={item.action.kind === "image" && busy}
                onClick={() => choose(item)}
              >
                <Icon nombre={item.icon} tamano={18} />
                <span className="nombre">{item.label}</span>
                <span className="que-es">{item.description}</span>
              </button>
            ))}
          </div>
        )}
      </div>
      {picking && <StickerPicker onPick={pickSticker} onClose={() => setPicking(false)} />}
      {entries.length === 0 && (
        <EmptyState
          titulo="Todavía no hay material"
          detalle="Añade un texto, una forma o una pegatina, o trae la portada de una canción. Lo que quites del lienzo se quedará aquí."
        />
      )}
      {placed.length > 0 && (
        <EntryGroup
          title="En el lienzo"
          entries={placed}
          project={project}
          onPlace={place}
          onMenu={setItemMenu}
        />
      )}
      {kept.length > 0 && (
        <EntryGroup
          title="Guardado"
          entries={kept}
          project={project}
          onPlace={place}
          onMenu={setItemMenu}
          removable
          edit={edit}
        />
      )}
      {itemMenu && (
        <PieceMenu
          menu={itemMenu}
          busy={busy}
          isBackground={itemMenu.assetId === props.fondoActual}
          onChoose={() => {
            props.onFondo(itemMenu.assetId);
            setItemMenu(null);
          }}
          onClose={() => setItemMenu(null)}
        />
      )}
    </section>
  );
}

function EntryGroup({
  title,
  entries,
  project,
  onPlace,
  onMenu,
  removable = false,
  edit,
}: {
  title: string;
  entries: GalleryEntry[];
  project: Project;
  onPlace: (entry: GalleryEntry) => void;
  onMenu: (menu: ItemMenu) => void;
  removable?: boolean;
  edit?: EditFn;
}) {
  const confirmar = useConfirm();
  const remove = async (entry: GalleryEntry) => {
    const name = entry.element.name;
    const yes = await confirmar({
      titulo: `¿Quitar «${name}» de la galería?`,
      detalle:
        "Solo desaparece de esta lista. Se puede deshacer con ⌘Z, pero no está puesto en el lienzo, así que después ya no habrá dónde encontrarlo.",
      confirmar: "Quitar",
      peligro: true,
    });
    if (!yes || !entry.item || !edit) return;
    const op = removeLibraryItemOp(project, entry.item.id);
    if (op) void edit(op);
  };
  return (
    <>
      <h3 className="titulo-grupo">
        {title} <em>{entries.length}</em>
      </h3>
      <ul className="rejilla">
        {entries.map((entry) => {
          const element = entry.element;
          return (
            <li key={entry.key}>
              <button
                type="button"
                className="pieza"
                draggable
                title={element.name}
                onClick={() => onPlace(entry)}
                onDragStart={(event) => {
                  event.dataTransfer.setData(GALLERY_DRAG_TYPE, entry.key);
                  event.dataTransfer.effectAllowed = "copy";
                }}
                onContextMenu={(event) => {
                  if (element.type !== "image") return;
                  event.preventDefault();
                  const at = itemMenuPosition(
                    { x: event.clientX, y: event.clientY },
                    { width: window.innerWidth, height: window.innerHeight },
                  );
                  onMenu({ assetId: element.assetId, ...at });
                }}
              >
                <ElementPreview project={project} element={element} />
                <span className="nombre">{element.name}</span>
              </button>
              {entry.copias > 1 && <span className="copias">{entry.copias}</span>}
              {removable && (
                <button
                  type="button"
                  className="quitar md-icon-button small"
                  title="Quitar de la galería"
                  aria-label={`Quitar ${element.name} de la galería`}
                  onClick={() => void remove(entry)}
                >
                  <Icon nombre="cerrar" tamano={12} />
                </button>
              )}
            </li>
          );
        })}
      </ul>
    </>
  );
}

function PieceMenu({
  menu,
  busy,
  isBackground,
  onChoose,
  onClose,
}: {
  menu: ItemMenu;
  busy: boolean;
  isBackground: boolean;
  onChoose: () => void;
  onClose: () => void;
}) {
  const inside = useClickOutside<HTMLDivElement>(true, onClose);
  return (
    <div className="menu-pieza" role="menu" ref={inside} style={{ left: menu.x, top: menu.y }}>
      <button type="button" role="menuitem" disabled={busy || isBackground} onClick={onChoose}>
        <Icon nombre="imagen" tamano={18} />
        <span className="nombre">{isBackground ? "Ya es el fondo" : "Establecer como fondo"}</span>
      </button>
    </div>
  );
}
