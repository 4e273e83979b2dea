import type { StickerCategory } from "./stickerTypes";

// Emoji art is keyed by its code point; own shapes by the sticker id.
export type StickerArt = { emoji: string } | { own: true };

export interface StickerRow {
  readonly id: string;
  readonly name: string;
  readonly category: StickerCategory;
  readonly keywords: readonly string[];
  readonly art: StickerArt;
}

const emoji = (codePoint: string): StickerArt => ({ emoji: codePoint });
const own: StickerArt = { own: true };

// prettier-ignore
export const STICKER_ROWS: readonly StickerRow[] = [
  { id: "nota-musical", name: "Nota musical", category: "musica", keywords: ["nota", "musica", "cancion"], art: emoji("1f3b5") },
  { id: "notas-musicales", name: "Notas musicales", category: "musica", keywords: ["notas", "musica", "melodia"], art: emoji("1f3b6") },
  { id: "auriculares", name: "Auriculares", category: "musica", keywords: ["auriculares", "cascos", "escuchar"], art: emoji("1f3a7") },
  { id: "microfono", name: "Micrófono", category: "musica", keywords: ["microfono", "voz", "cantar", "directo"], art: emoji("1f3a4") },
  { id: "guitarra", name: "Guitarra", category: "musica", keywords: ["guitarra", "rock", "instrumento"], art: emoji("1f3b8") },
  { id: "teclado", name: "Teclado", category: "musica", keywords: ["piano", "teclado", "instrumento"], art: emoji("1f3b9") },
  { id: "bateria", name: "Batería", category: "musica", keywords: ["bateria", "tambor", "ritmo", "instrumento"], art: emoji("1f941") },
  { id: "disco", name: "Disco", category: "musica", keywords: ["disco", "cd", "album", "vinilo"], art: emoji("1f4bf") },
  { id: "fuego", name: "Fuego", category: "reaccion", keywords: ["fuego", "temazo", "hit"], art: emoji("1f525") },
  { id: "estrella", name: "Estrella", category: "reaccion", keywords: ["estrella", "favorito", "destacado"], art: emoji("2b50") },
  { id: "brillos", name: "Brillos", category: "reaccion", keywords: ["brillos", "destellos", "magia", "nuevo"], art: emoji("2728") },
  { id: "explosion", name: "Explosión", category: "reaccion", keywords: ["explosion", "impacto", "boom"], art: emoji("1f4a5") },
  { id: "ojos", name: "Ojos", category: "reaccion", keywords: ["ojos", "mira", "atento", "adelanto"], art: emoji("1f440") },
  { id: "corazon", name: "Corazón", category: "reaccion", keywords: ["corazon", "amor", "favorito"], art: emoji("2764") },
  { id: "corazon-naranja", name: "Corazón naranja", category: "reaccion", keywords: ["corazon", "naranja", "amor"], art: emoji("1f9e1") },
  { id: "corazon-morado", name: "Corazón morado", category: "reaccion", keywords: ["corazon", "morado", "amor"], art: emoji("1f49c") },
  { id: "luna", name: "Luna", category: "ambiente", keywords: ["luna", "noche", "nocturno", "calma"], art: emoji("1f319") },
  { id: "rayo", name: "Rayo", category: "ambiente", keywords: ["rayo", "energia", "electrico"], art: emoji("26a1") },
  { id: "estela", name: "Estela", category: "ambiente", keywords: ["estela", "estrella", "movimiento"], art: emoji("1f4ab") },
  { id: "estrella-brillante", name: "Estrella brillante", category: "ambiente", keywords: ["estrella", "brillo", "destacado"], art: emoji("1f31f") },
  { id: "ola", name: "Ola", category: "ambiente", keywords: ["ola", "mar", "agua", "verano"], art: emoji("1f30a") },
  { id: "flor", name: "Flor", category: "ambiente", keywords: ["flor", "cerezo", "primavera", "suave"], art: emoji("1f338") },
  { id: "gema", name: "Gema", category: "ambiente", keywords: ["gema", "diamante", "joya", "lujo"], art: emoji("1f48e") },
  { id: "corona", name: "Corona", category: "ambiente", keywords: ["corona", "rey", "reina", "numero uno"], art: emoji("1f451") },
  { id: "confeti", name: "Confeti", category: "anuncio", keywords: ["fiesta", "celebracion", "confeti", "estreno"], art: emoji("1f389") },
  { id: "megafono", name: "Megáfono", category: "anuncio", keywords: ["megafono", "anuncio", "aviso"], art: emoji("1f4e2") },
  { id: "reloj", name: "Reloj", category: "anuncio", keywords: ["reloj", "cuenta atras", "hora", "estreno"], art: emoji("23f0") },
  { id: "altavoz", name: "Altavoz", category: "anuncio", keywords: ["altavoz", "volumen", "sonido"], art: emoji("1f50a") },
  { id: "radio", name: "Radio", category: "anuncio", keywords: ["radio", "emisora", "sonando"], art: emoji("1f4fb") },
  { id: "claqueta", name: "Claqueta", category: "anuncio", keywords: ["claqueta", "videoclip", "video", "cine"], art: emoji("1f3ac") },
  { id: "cohete", name: "Cohete", category: "anuncio", keywords: ["cohete", "lanzamiento", "despegue", "estreno"], art: emoji("1f680") },
  { id: "calendario", name: "Calendario", category: "anuncio", keywords: ["calendario", "fecha", "estreno", "salida"], art: emoji("1f4c5") },
  { id: "forma-destello", name: "Destello", category: "formas", keywords: ["destello", "brillo", "chispa"], art: own },
  { id: "forma-estrella", name: "Estrella lisa", category: "formas", keywords: ["estrella", "punta", "favorito"], art: own },
  { id: "forma-rafaga", name: "Ráfaga", category: "formas", keywords: ["rafaga", "sol", "rayos", "estallido"], art: own },
  { id: "forma-circulo", name: "Círculo", category: "formas", keywords: ["circulo", "punto", "bola"], art: own },
  { id: "forma-anillo", name: "Anillo", category: "formas", keywords: ["anillo", "aro", "circulo", "borde"], art: own },
  { id: "forma-triangulo", name: "Triángulo", category: "formas", keywords: ["triangulo", "punta"], art: own },
  { id: "forma-hexagono", name: "Hexágono", category: "formas", keywords: ["hexagono", "poligono"], art: own },
  { id: "forma-flecha", name: "Flecha", category: "formas", keywords: ["flecha", "señal", "direccion"], art: own },
  { id: "forma-ondas", name: "Ondas", category: "formas", keywords: ["ondas", "barras", "sonido", "ecualizador"], art: own },
  { id: "forma-marco", name: "Marco", category: "formas", keywords: ["marco", "esquinas", "encuadre"], art: own },
];
