#include "data/memory.h"
#if defined(__GLIBC__)
#include <malloc.h>
#endif

void SpreadMemoryReleases()
{
#if defined(__GLIBC__)
    // glibc keeps small freed blocks in "fast bins", unmerged, until a later allocation or
    // free of a large block in the same arena merges every one of them in one go. A long
    // report's rows, let go of after they are written (half a million rows of text values at
    // five years), leave millions of such blocks: that single merge held the window 0.3 s and
    // more, wherever it fell (deleting the progress dialog after the staff details' 查询).
    // Without fast bins each free merges its own block: the same work, spread over the frees.
    mallopt(M_MXFAST, 0);
#endif
}
