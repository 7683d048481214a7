/* Calls of the C interface made from C (TambrilLinkCalls.c, compiled as C99). */
#ifndef ZQL_TESTS_TAMBRIL_LINK_CALLS_H
#define ZQL_TESTS_TAMBRIL_LINK_CALLS_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The layout of tambril_link_block as a C compiler sees it. */
typedef struct zql_c_block_layout {
  size_t size;
  size_t frame_count, sample_position, timestamp_ns, peak, left, right, reserved1;
} zql_c_block_layout;
zql_c_block_layout zql_c_block_layout_of(void);

/* Opens path, copies the newest block of bus and returns its frame count;
 * else minus 10 times the open result, or minus the read result. */
int zql_c_newest_frames(const char* path, int bus);

#ifdef __cplusplus
}
#endif

#endif
