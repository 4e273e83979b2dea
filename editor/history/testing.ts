// Test support of the history: records, clocks, faulty stores and the store contract suite.
export * from "./fixtures";
export { runWorkspaceStoreContract } from "./workspaceStoreContract";
