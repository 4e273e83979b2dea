// Editor panels and inspectors: the sidebar, gallery, layers, history, timeline, sticker picker,
// element inspector, background and format editors, and the form widgets they are built from.
export {
  cornerPercent,
  cycleSeconds,
  degrees,
  formatLoopTime,
  lineFactor,
  oneDecimalPercent,
  roundForDisplay,
  wholePercent,
} from "./format";
export { alphaOf, COLOR_TEXT_PATTERN, withAlpha } from "./colors";
export * from "./widgets";
