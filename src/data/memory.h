#pragma once

// Has the C library merge each small block of memory as it is freed, instead of keeping
// freed small blocks aside to merge later, all at once. Call once, first thing in main().
void SpreadMemoryReleases();
