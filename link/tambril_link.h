/* The carrier link of TAMBRIL Send, read from C (C99) or any language with a
 * C foreign-function interface: libtambril-link.so.2, pkg-config
 * tambril-link2. The 2 is the region layout version this library reads; a
 * library for another layout has other names and installs beside this one.
 *
 * The send publishes its carrier block by block on one of four buses of a
 * shared-memory region. A reader maps the region read-only and never writes
 * to it: it cannot disturb the send or another reader.
 *
 * Threads: a reader handle belongs to one thread at a time (the calls on one
 * handle are not synchronised with each other); separate handles, in one
 * process or in several, read the same region independently. The reads
 * (write count to block age) allocate nothing, take no lock and make no
 * system call but the clock read, so they may run on an audio thread; they
 * retry a bounded number of times and then answer TAMBRIL_LINK_BUSY. Opening
 * maps the file and closing unmaps it.
 *
 * Bus indexes count from 0 (bus 0 is "Bus 1"), slot indexes from 0 to 7. An
 * index out of range, a handle with no region open, or a NULL handle or
 * block, reads as nothing published. */
#ifndef TAMBRIL_LINK_H
#define TAMBRIL_LINK_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The region layout. */
#define TAMBRIL_LINK_MAGIC 0x54435232u /* "TCR2" */
#define TAMBRIL_LINK_VERSION 2u
#define TAMBRIL_LINK_BUS_COUNT 4
#define TAMBRIL_LINK_SLOT_COUNT 8
#define TAMBRIL_LINK_MAX_FRAMES 2048
#define TAMBRIL_LINK_REGION_BYTES 526656u
#define TAMBRIL_LINK_PRIMARY_PATH "/dev/shm/quorlab_tambril_link_v1"
#define TAMBRIL_LINK_FALLBACK_PATH "/tmp/quorlab_tambril_link_v1"

typedef enum tambril_link_open_result {
  TAMBRIL_LINK_OPENED = 0,
  TAMBRIL_LINK_MISSING = 1,        /* no file at the path */
  TAMBRIL_LINK_TOO_SMALL = 2,      /* shorter than a region */
  TAMBRIL_LINK_FOREIGN_LAYOUT = 3, /* magic and version are not (yet) this layout's */
  TAMBRIL_LINK_FAILED = 4          /* not a regular file of this user, or cannot be mapped */
} tambril_link_open_result;

typedef enum tambril_link_read_result {
  TAMBRIL_LINK_COPIED = 0, /* a consistent copy of a complete block */
  TAMBRIL_LINK_EMPTY = 1,  /* nothing published there yet */
  TAMBRIL_LINK_BUSY = 2    /* the writer kept changing it; try again later */
} tambril_link_read_result;

/* One block, exactly as a slot of the region holds it (16448 bytes: keep it
 * off a small stack). */
typedef struct tambril_link_block {
  uint32_t sequence;      /* 2w + 2 for write number w (modulo 2^32) */
  int32_t frame_count;    /* valid frames in left and right, 1 to TAMBRIL_LINK_MAX_FRAMES */
  uint32_t playing;       /* 1 when the host transport was playing at the block start */
  uint32_t has_time_info; /* 1 when the host gave time information for the block */
  double sample_position; /* the host's sample position of the block start (0 without) */
  uint64_t timestamp_ns;  /* CLOCK_MONOTONIC when the block was complete; 0 if unknown */
  float peak;             /* largest magnitude of the block's samples, both channels */
  uint8_t reserved0[4];
  float left[TAMBRIL_LINK_MAX_FRAMES]; /* entries from frame_count on are stale */
  float right[TAMBRIL_LINK_MAX_FRAMES];
  uint8_t reserved1[24];
} tambril_link_block;

/* Timing of a bus, from the complete blocks still in its ring. */
typedef struct tambril_link_timing {
  int32_t blocks;       /* consecutive time-stamped blocks measured (0 to 8) */
  double block_rate_hz; /* blocks per second; 0 with fewer than two blocks */
  double frame_rate_hz; /* frames per second: the send's sample rate */
  int64_t age_ns;       /* CLOCK_MONOTONIC now minus the newest time stamp; -1 unknown */
} tambril_link_timing;

typedef struct tambril_link_reader tambril_link_reader;

/* A handle with no region open; NULL when out of memory. */
tambril_link_reader* tambril_link_reader_new(void);
/* Closes and frees; NULL is ignored. */
void tambril_link_reader_free(tambril_link_reader* reader);

/* Maps the file at path read-only, in place of the region open before. On
 * any result but TAMBRIL_LINK_OPENED the handle has no region. A NULL path
 * is TAMBRIL_LINK_MISSING; a NULL handle, TAMBRIL_LINK_FAILED. */
tambril_link_open_result tambril_link_open(tambril_link_reader* reader, const char* path);
/* The send's choice of file: TAMBRIL_LINK_PRIMARY_PATH, or
 * TAMBRIL_LINK_FALLBACK_PATH when the first cannot be opened. */
tambril_link_open_result tambril_link_open_default(tambril_link_reader* reader);
void tambril_link_close(tambril_link_reader* reader);
/* 1 while a region is open, else 0. */
int tambril_link_is_open(const tambril_link_reader* reader);
/* "opened", "missing", "too-small", "foreign-layout", "failed". */
const char* tambril_link_open_result_name(tambril_link_open_result result);

/* Blocks published on the bus since the region was made, modulo 2^32. */
uint32_t tambril_link_write_count(const tambril_link_reader* reader, int bus);
/* Copies the newest complete block of the bus, and counts the blocks
 * published since the previous copied read of that bus that it skipped. */
tambril_link_read_result tambril_link_read_newest(tambril_link_reader* reader, int bus,
                                                  tambril_link_block* out);
/* Copies slot s of the bus as it is, when complete. */
tambril_link_read_result tambril_link_read_slot(const tambril_link_reader* reader, int bus,
                                                int slot, tambril_link_block* out);
/* Blocks skipped between successive tambril_link_read_newest calls on the
 * bus, in total since the region was opened. */
uint64_t tambril_link_lost_blocks(const tambril_link_reader* reader, int bus);
/* Reads only the slot headers. */
tambril_link_timing tambril_link_get_timing(const tambril_link_reader* reader, int bus);
/* CLOCK_MONOTONIC now minus the block's time stamp; -1 when unknown. */
int64_t tambril_link_block_age_ns(const tambril_link_block* block);

#ifdef __cplusplus
}
#endif

#endif
