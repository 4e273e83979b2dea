import type { Operation } from "./operations";

/**
 * Raised when an operation does not fit the document it is applied to. The document the
 * caller holds is unchanged; inside a batch `op` is the inner operation that failed.
 */
export class OpConflictError extends Error {
  override readonly name = "OpConflictError";
  readonly userTitle = "Ese cambio no se ha podido aplicar";
  readonly userDetail =
    "El proyecto había cambiado por debajo. Vuelve a intentarlo; lo que ya estaba guardado sigue intacto.";
  readonly userAction = "retry" as const;
  readonly op: Operation;
  readonly detail: string;

  constructor(op: Operation, detail: string) {
    super(`Operación ${op.type} incompatible con el documento: ${detail}`);
    this.op = op;
    this.detail = detail;
  }
}
