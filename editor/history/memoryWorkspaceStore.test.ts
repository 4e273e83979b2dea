import { MemoryWorkspaceStore } from "./memoryWorkspaceStore";
import { runWorkspaceStoreContract } from "./workspaceStoreContract";

runWorkspaceStoreContract("in memory", async () => ({ store: new MemoryWorkspaceStore() }));
