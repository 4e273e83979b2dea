// Test support of the history: records, clocks, faulty stores and the store contract suite.
export * from "./testSupport";
export { runWorkspaceStoreContract } from "./workspaceStoreContract";
