// Test doubles of the native host, for the tests of every subsystem that talks to it.
export {
  FakeBridge,
  type FakeBridgeOptions,
  type FakeHttpRequest,
  type FakeHttpResponse,
  type FakeUpdate,
  type RecordedCall,
} from "./fake/fakeBridge";
export { FileBackendError, type FileBackend } from "./fake/fileBackend";
export { MemoryFiles } from "./fake/memoryFiles";
export { NodeFiles } from "./fake/nodeFiles";
