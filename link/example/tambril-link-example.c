/* Prints the newest block of a bus of the TAMBRIL Send carrier link once a
 * second.
 *
 *   cc tambril-link-example.c $(pkg-config --cflags --libs tambril-link2)
 *   ./a.out [BUS [COUNT [REGION]]]
 *
 * BUS is 1 to 4 (default 1); COUNT lines are printed (default: until
 * interrupted); REGION is a region file (default: where the send puts it). */
#define _POSIX_C_SOURCE 200809L

#include <stdio.h>
#include <stdlib.h>
#include <tambril_link.h>
#include <time.h>

static void wait_one_second(void) {
  struct timespec second = {1, 0};
  nanosleep(&second, NULL);
}

static void print_block(int bus, const tambril_link_block* block, uint32_t writes, uint64_t lost,
                        const tambril_link_timing* timing) {
  printf(
      "bus %d: write %lu, %d frames, peak %.3f, %.1f blocks/s, %.0f Hz, age %lld ms, lost %llu\n",
      bus + 1, (unsigned long)writes, (int)block->frame_count, block->peak, timing->block_rate_hz,
      timing->frame_rate_hz, (long long)(timing->age_ns >= 0 ? timing->age_ns / 1000000 : -1),
      (unsigned long long)lost);
}

int main(int argc, char** argv) {
  const int bus = argc > 1 ? atoi(argv[1]) - 1 : 0;
  const long count = argc > 2 ? atol(argv[2]) : -1;
  const char* region = argc > 3 ? argv[3] : NULL;
  if (bus < 0 || bus >= TAMBRIL_LINK_BUS_COUNT) {
    fprintf(stderr, "usage: %s [BUS (1 to %d) [COUNT [REGION]]]\n", argv[0],
            TAMBRIL_LINK_BUS_COUNT);
    return 2;
  }

  tambril_link_reader* reader = tambril_link_reader_new();
  /* 16 KiB: off the stack. */
  tambril_link_block* block = malloc(sizeof *block);
  if (reader == NULL || block == NULL) return 1;
  const tambril_link_open_result opened =
      region != NULL ? tambril_link_open(reader, region) : tambril_link_open_default(reader);
  if (opened != TAMBRIL_LINK_OPENED) {
    fprintf(stderr, "cannot read the region: %s\n", tambril_link_open_result_name(opened));
    return 1;
  }

  for (long line = 0; count < 0 || line < count; ++line) {
    if (line > 0) wait_one_second();
    const tambril_link_read_result read = tambril_link_read_newest(reader, bus, block);
    if (read == TAMBRIL_LINK_COPIED) {
      const tambril_link_timing timing = tambril_link_get_timing(reader, bus);
      print_block(bus, block, tambril_link_write_count(reader, bus),
                  tambril_link_lost_blocks(reader, bus), &timing);
    } else {
      printf("bus %d: %s\n", bus + 1, read == TAMBRIL_LINK_EMPTY ? "nothing published" : "busy");
    }
    fflush(stdout);
  }

  free(block);
  tambril_link_reader_free(reader);
  return 0;
}
