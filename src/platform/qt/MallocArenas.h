#pragma once

// Makes every thread allocate from the one glibc heap. By default the
// network, audio and render threads each get an arena of their own, which
// keeps what they free apart from the rest: an hour-long stream then peaks
// up to 4 MiB higher from run to run (bench/memory_bench). Call first in main.
void useOneMallocArena();
