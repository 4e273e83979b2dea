export const TRADEMARK_NOTICE =
  "Spotify, Apple Music, YouTube Music, Deezer, Tidal, SoundCloud, Bandcamp y Amazon Music son marcas de sus propietarios. Vantile no está asociada con ninguna de ellas: sus logotipos se usan tal y como cada una los publica, solo para señalar dónde escuchar la música.";

export const PRIVACY_NOTICE =
  "Vantile no tiene servidores propios ni recoge datos de uso. Tus proyectos se guardan en este dispositivo, y solo salen de él si conectas tu cuenta de Google: entonces se suben a tu Drive, a una carpeta que solo esta aplicación puede ver.";
