/*
 * Calls the C interface from plain C for the C++ tests. One function reports the size and field
 * offsets of the block, the other runs open, read and free on a handle that lives for that call
 * alone.
 */
#include "tests/link/TambrilLinkCalls.h"

#include <stdlib.h>

#include "link/tambril_link.h"

zql_c_block_layout zql_c_block_layout_of(void) {
  zql_c_block_layout layout;
  layout.size = sizeof(tambril_link_block);
  layout.frame_count = offsetof(tambril_link_block, frame_count);
  layout.sample_position = offsetof(tambril_link_block, sample_position);
  layout.timestamp_ns = offsetof(tambril_link_block, timestamp_ns);
  layout.peak = offsetof(tambril_link_block, peak);
  layout.left = offsetof(tambril_link_block, left);
  layout.right = offsetof(tambril_link_block, right);
  layout.reserved1 = offsetof(tambril_link_block, reserved1);
  return layout;
}

int zql_c_newest_frames(const char* path, int bus) {
  tambril_link_reader* reader = tambril_link_reader_new();
  tambril_link_block* block = malloc(sizeof *block);
  /* Returned as it stands when either allocation fails. Both pointers still go to their free calls
     below, which take null. */
  int frames = -100;
  if (reader != NULL && block != NULL) {
    const tambril_link_open_result opened = tambril_link_open(reader, path);
    if (opened != TAMBRIL_LINK_OPENED) {
      frames = -10 * (int)opened;
    } else {
      const tambril_link_read_result read = tambril_link_read_newest(reader, bus, block);
      frames = read == TAMBRIL_LINK_COPIED ? block->frame_count : -(int)read;
    }
  }
  free(block);
  tambril_link_reader_free(reader);
  return frames;
}
