/* Force-included into the clang-cl build only. clang-cl takes the GCC
   builtins and keywords that cl.exe rejects; poisoning them here makes
   the project's own code fail as cl.exe would. The C runtime headers come
   first, as they may use them. */
#include <errno.h>
#include <fcntl.h>
#include <intrin.h>
#include <io.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>
#pragma GCC poison __builtin_clz __builtin_clzl __builtin_clzll
#pragma GCC poison __builtin_ctz __builtin_ctzl __builtin_ctzll
#pragma GCC poison __builtin_popcount __builtin_popcountl __builtin_popcountll
#pragma GCC poison __builtin_bswap16 __builtin_bswap32 __builtin_bswap64
#pragma GCC poison __builtin_ffs __builtin_parity __builtin_expect
#pragma GCC poison __builtin_unreachable __builtin_add_overflow
#pragma GCC poison __builtin_sub_overflow __builtin_mul_overflow
#pragma GCC poison __attribute__ __typeof__ typeof __extension__ __int128
