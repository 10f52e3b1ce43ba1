/*
 * Limits malloc to one arena for all threads where M_ARENA_MAX exists, and does nothing elsewhere.
 */
#include "platform/qt/MallocArenas.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

void useOneMallocArena()
{
#if defined(M_ARENA_MAX)
    mallopt(M_ARENA_MAX, 1);
#endif
}
