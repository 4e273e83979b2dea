import type { ReactNode } from "react";
import { renderToString } from "react-dom/server";
import { SessionProvider, useSession, type SessionApi } from "../session";
import { Icon } from "./Icon";
import { useConfirm } from "./confirm";
import { useToast } from "./toast";

function Uses({ hook }: { hook: () => unknown }): ReactNode {
  hook();
  return null;
}

describe("services used outside their provider", () => {
  it.each<[string, () => unknown, string]>([
    ["useConfirm", useConfirm, "Falta <ConfirmProvider> por encima"],
    ["useToast", useToast, "Falta <ToastProvider> por encima"],
    ["useSession", useSession, "Falta <SessionProvider> por encima"],
  ])("%s fails with its own message", (_name, hook, message) => {
    expect(() => renderToString(<Uses hook={hook} />)).toThrow(message);
  });

  it("hands the session api down", () => {
    const api = { revision: 7 } as SessionApi;
    function Shows(): ReactNode {
      return <b>{useSession().revision}</b>;
    }
    expect(
      renderToString(
        <SessionProvider session={api}>
          <Shows />
        </SessionProvider>,
      ),
    ).toBe("<b>7</b>");
  });
});

describe("Icon", () => {
  it("draws filled strokes filled and the others outlined, hidden from assistive technology", () => {
    const html = renderToString(<Icon nombre="visible" tamano={24} />);
    expect(html).toContain('class="md-icono"');
    expect(html).toContain('width="24" height="24" viewBox="0 0 16 16" aria-hidden="true"');
    expect(html).toContain('fill="none" stroke="currentColor" stroke-width="1.5"');
    expect(html).toContain('stroke-linecap="round" stroke-linejoin="round"');
    expect(html).toContain('fill="currentColor" stroke="none"');
  });
});
