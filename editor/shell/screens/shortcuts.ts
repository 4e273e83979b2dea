// The keys of the editor as the shortcuts sheet lists them.

export interface ShortcutRow {
  readonly teclas: string;
  readonly que: string;
}

const row = (teclas: string, que: string): ShortcutRow => Object.freeze({ teclas, que });

export const SHORTCUTS: readonly ShortcutRow[] = Object.freeze([
  row("⌘S", "Guardar y marcar un punto en el registro"),
  row("⇧⌘S", "Guardar una copia en otro sitio"),
  row("⌘+  ⌘\u2212", "Ampliar o reducir el lienzo"),
  row("⌘0", "Volver a ajustar el lienzo"),
  row("⌘Z", "Deshacer"),
  row("⇧⌘Z", "Rehacer"),
  row("⌘D", "Duplicar lo seleccionado"),
  row("⌘A", "Elegir todo"),
  row("⌘G", "Agrupar lo elegido"),
  row("⇧⌘G", "Desagrupar"),
  row("Espacio", "Reproducir o pausar la animación"),
  row("Esc", "Quitar la selección"),
  row("Supr", "Eliminar lo seleccionado"),
  row("[  ]", "Bajar o subir una capa"),
  row("⌘[  ⌘]", "Al fondo o al frente"),
  row("← ↑ → ↓", "Empujar un poco"),
  row("⇧ + flechas", "Empujar diez veces más"),
]);

export const MODIFIER_HINTS: readonly ShortcutRow[] = Object.freeze([
  row("⇧", "Mantener la proporción al redimensionar"),
  row("⌥", "Redimensionar desde el centro"),
  row("⌘", "Sin imantado, y seleccionar lo que hay debajo"),
  row("⇧ + clic", "Añadir o quitar de la selección"),
]);
