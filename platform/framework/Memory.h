#pragma once
// How the process gets its memory from the system.

// Blocks above a quarter of a megabyte are mapped on their own and go back to the system as
// soon as they are freed. Without it the allocator raises that limit each time a big block is
// freed, up to 32 MB, and keeps the blocks below it for reuse: a map's stages then leave
// hundreds of megabytes resident after they end, on top of the next stage's peak.
void ReturnLargeBlocksToSystem();
