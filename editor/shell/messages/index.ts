export {
  COPY_KIND_LABELS,
  GENERIC_ERROR_MESSAGE,
  SHOWN_FAILURE_MAX,
  errorToMessage,
  isUserFacingError,
  savingFailedMessage,
  type UserAction,
  type UserFacingError,
  type UserMessage,
} from "./errors";
export {
  UI_LOCALE,
  formatByteSize,
  formatClockTime,
  formatDateTime,
  formatDimensions,
  formatRelativeTime,
  shortenPath,
  type DateInput,
} from "./format";
