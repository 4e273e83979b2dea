// Where the time of a drag on the live canvas goes, in Debian's Chromium on the production build
// of the shell's page: frames per second while the pointer drags an element of a small card,
// against the same canvas idle (the reference), and the busiest functions of a CPU profile of
// the drag. Goal: the ratio at least 0.9.
//   npx tsx bench/dragProfile.ts [--profile] [--names]
import type { Page } from "playwright-core";
import { fileURLToPath } from "node:url";
import { launchChromium, servePage } from "../tests/browser/chromium";

const here = (p: string) => fileURLToPath(new URL(p, import.meta.url));

const SECONDS = 3;

async function addFromMenu(page: Page, label: string): Promise<void> {
  await page.getByRole("button", { name: "Añadir elemento" }).click();
  await page.getByRole("menuitem", { name: label }).click();
}

// As text: the runner's transform would name the functions with a helper the page lacks.
const RECORD = `window.__frames = [];
  const tick = (t) => { if (window.__frames) { window.__frames.push(t); requestAnimationFrame(tick); } };
  requestAnimationFrame(tick);`;
const READ = `(() => { const f = window.__frames; window.__frames = null;
  return f.length > 1 ? ((f.length - 1) * 1000) / (f[f.length - 1] - f[0]) : 0; })()`;

// The components each commit rendered, by name: a fiber rendered in this commit did work
// (React's PerformedWork flag) and was not in the tree the commit before left, since a subtree
// that bailed out keeps the fibers, and the flags, of its last render.
const COUNT_RENDERS = `window.__renders = new Map(); let lastTree = new WeakSet();
  function countRenders(root) {
    const tree = new WeakSet();
    const walk = (f) => {
      for (; f; f = f.sibling) {
        tree.add(f);
        const t = f.type;
        const component = [0, 1, 11, 14, 15].includes(f.tag);
        if (component && (f.flags & 1) && !lastTree.has(f)) {
          const name = (t && (t.displayName || t.name || (t.type && (t.type.displayName || t.type.name))
            || (t.render && t.render.name))) || "(anónimo)";
          window.__renders.set(name, (window.__renders.get(name) || 0) + 1);
        }
        walk(f.child);
      }
    };
    walk(root.current.child);
    lastTree = tree;
  }`;

async function idle(page: Page): Promise<number> {
  await page.evaluate(RECORD);
  await page.waitForTimeout(SECONDS * 1000);
  return page.evaluate<number>(READ);
}

async function drag(page: Page): Promise<number> {
  const r = (await page.locator(".lienzo canvas").boundingBox())!;
  const cx = r.x + r.width / 2;
  const cy = r.y + r.height / 2;
  await page.mouse.move(cx, cy);
  await page.mouse.down();
  await page.evaluate(RECORD);
  const started = Date.now();
  for (let i = 0; Date.now() - started < SECONDS * 1000; i++) {
    const dx = r.width * 0.2 * ((i % 60) / 30 - 1);
    await page.mouse.move(cx + dx, cy);
  }
  const fps = await page.evaluate<number>(READ);
  await page.mouse.up();
  return fps;
}

/**
 * React commits per pointer move, against one per move as the reference: with the moves aligned
 * to frames (as Chromium sends them) and sixty at once in one task (as a system that does not
 * align them can).
 */
async function commitsPerMove(page: Page): Promise<string> {
  const r = (await page.locator(".lienzo canvas").boundingBox())!;
  const cx = r.x + r.width / 2;
  const cy = r.y + r.height / 2;
  const commits = () => page.evaluate<number>("window.__commits");
  await page.mouse.move(cx, cy);
  await page.mouse.down();
  await page.waitForTimeout(300);
  const start = await commits();
  await page.evaluate("window.__renders.clear()");
  for (let i = 1; i <= 30; i++) await page.mouse.move(cx + i, cy);
  await page.waitForTimeout(300);
  const aligned = ((await commits()) - start) / 30;
  const rendered = await page.evaluate<[string, number][]>("[...window.__renders]");
  const total = rendered.reduce((n, [, c]) => n + c, 0);
  const names = rendered
    .sort((a, b) => b[1] - a[1])
    .map(([name, c]) => `${name} ${(c / 30).toFixed(2)}`)
    .join(", ");
  const before = await commits();
  await page.evaluate(`(() => { const el = document.querySelector(".lienzo");
    for (let i = 1; i <= 60; i++) el.dispatchEvent(new PointerEvent("pointermove", { bubbles: true,
      clientX: ${cx} - i, clientY: ${cy}, pointerId: 1, isPrimary: true, pointerType: "mouse",
      buttons: 1 })); })()`);
  await page.waitForTimeout(300);
  const burst = ((await commits()) - before) / 60;
  await page.mouse.up();
  return (
    `commits per move: ${aligned.toFixed(2)} frame-aligned, ${burst.toFixed(2)} in a burst\n` +
    `components rendered per frame-aligned move: ${(total / 30).toFixed(1)} (${names})`
  );
}

const median = (v: number[]) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)]!;

async function main(): Promise<void> {
  const profile = process.argv.includes("--profile");
  const names = profile || process.argv.includes("--names");
  // Unminified when profiling or counting renders by name, so the functions keep their names.
  const served = await servePage({
    root: here("../tests/browser/shell/page/"),
    publicDir: here("../manifest/public"),
    build: { assetsInlineLimit: 0, modulePreload: { polyfill: false }, minify: !names },
    policy: "production",
  });
  const browser = await launchChromium({ viewport: { width: 1280, height: 800 }, locale: "es-ES" });
  try {
    const page = await browser.context.newPage();
    // React's commits counted through the hook its developer tools use.
    await page.addInitScript(`window.__VANTILE_TEST__ = {}; window.__commits = 0;
      ${COUNT_RENDERS}
      window.__REACT_DEVTOOLS_GLOBAL_HOOK__ = { supportsFiber: true, renderers: new Map(),
        inject() { return 1; },
        onCommitFiberRoot(_, root) { window.__commits++; countRenders(root); },
        onCommitFiberUnmount() {}, onPostCommitFiberRoot() {}, checkDCE() {} };`);
    await page.goto(served.url);
    await page.getByRole("button", { name: "Empezar en blanco" }).click();
    await page.locator(".workspace").waitFor();
    await addFromMenu(page, "Rectángulo");
    await addFromMenu(page, "Plataformas");
    await addFromMenu(page, "Texto");
    await page.locator(".boards").click({ position: { x: 5, y: 5 } });
    const idles: number[] = [];
    const drags: number[] = [];
    for (let round = 0; round < 3; round++) {
      idles.push(await idle(page));
      drags.push(await drag(page));
    }
    const i = median(idles);
    const d = median(drags);
    const list = (v: number[]) => v.map((x) => x.toFixed(1)).join(", ");
    console.log(`idle: ${i.toFixed(1)} fps (${list(idles)})`);
    console.log(`dragging: ${d.toFixed(1)} fps (${list(drags)})`);
    console.log(`drag / idle: ${(d / i).toFixed(2)} (goal at least 0.9)`);
    console.log(await commitsPerMove(page));
    const cdp = await browser.context.newCDPSession(page);
    await cdp.send("Performance.enable");
    const metrics = async () =>
      new Map((await cdp.send("Performance.getMetrics")).metrics.map((m) => [m.name, m.value]));
    const WATCH = ["TaskDuration", "ScriptDuration", "LayoutDuration", "RecalcStyleDuration"];
    for (const [label, run] of [
      ["idle", () => idle(page)],
      ["drag", () => drag(page)],
    ] as const) {
      const before = await metrics();
      await run();
      const after = await metrics();
      const parts = WATCH.map(
        (k) => `${k} ${(((after.get(k) ?? 0) - (before.get(k) ?? 0)) * 1000).toFixed(0)} ms`,
      );
      console.log(`${label} over ${SECONDS} s: ${parts.join(", ")}`);
    }
    if (profile) {
      await cdp.send("Profiler.enable");
      await cdp.send("Profiler.setSamplingInterval", { interval: 200 });
      await cdp.send("Profiler.start");
      await drag(page);
      const { profile: p } = await cdp.send("Profiler.stop");
      const self = new Map<string, number>();
      const byId = new Map(p.nodes.map((n) => [n.id, n]));
      const counts = new Map<number, number>();
      for (const s of p.samples ?? []) counts.set(s, (counts.get(s) ?? 0) + 1);
      let total = 0;
      for (const [id, c] of counts) {
        const n = byId.get(id)!;
        const f = n.callFrame;
        const key = `${f.functionName || "(anon)"} ${f.url.split("/").pop()}:${f.lineNumber}:${f.columnNumber}`;
        self.set(key, (self.get(key) ?? 0) + c);
        total += c;
      }
      const top = [...self].sort((a, b) => b[1] - a[1]).slice(0, 25);
      console.log("self time:");
      for (const [k, c] of top) console.log(`${((100 * c) / total).toFixed(1)}%  ${k}`);
      // Inclusive time by function name, each sample counted once per name on its stack.
      const parent = new Map<number, number>();
      for (const n of p.nodes) for (const c of n.children ?? []) parent.set(c, n.id);
      const inclusive = new Map<string, number>();
      for (const [id, c] of counts) {
        const names = new Set<string>();
        for (let at: number | undefined = id; at !== undefined; at = parent.get(at)) {
          names.add(byId.get(at)!.callFrame.functionName || "(anon)");
        }
        for (const name of names) inclusive.set(name, (inclusive.get(name) ?? 0) + c);
      }
      console.log("inclusive time:");
      const big = [...inclusive].sort((a, b) => b[1] - a[1]).slice(0, 60);
      for (const [k, c] of big) console.log(`${((100 * c) / total).toFixed(1)}%  ${k}`);
    }
  } finally {
    await browser.close();
    await served.close();
  }
}

void main();
