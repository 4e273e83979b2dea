const ALPHABET = "0123456789abcdefghijklmnopqrstuvwxyz";

/** A new identifier: 16 random characters from digits and lower-case letters. */
export function newId(): string {
  let id = "";
  for (let i = 0; i < 16; i++) id += ALPHABET[Math.floor(Math.random() * 36)];
  return id;
}
