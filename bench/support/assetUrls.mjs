// Lets a benchmark under Node import editor modules that name bundled files the way Vite does
// ("x.png?url"): each such import is the file's address as a plain string.
import { register } from "node:module";

register(
  "data:text/javascript," +
    encodeURIComponent(`
      export async function load(url, context, next) {
        if (/\\.(png|ttf|wasm)\\?url$/.test(url)) {
          return { format: "module", source: "export default " + JSON.stringify(url), shortCircuit: true };
        }
        return next(url, context);
      }
    `),
);
