/* A qemu-user TCG plug-in that counts the guest instructions executed in
 * windows the guest opens and closes itself: a system call kCountMark with
 * argument 1 opens window id (the second argument) on the calling thread, 0
 * closes it. Each translated block adds its instruction count as it starts
 * on a thread with an open window, so a window counts from the block after
 * the opening call to the end of the block of the closing one: a constant
 * the guest measures with empty windows. At exit the file given as out=PATH
 * gets one line per window id: "id windows instructions".
 *
 * Only the few calls of qemu's plug-in interface (version 1, as in qemu 7.2)
 * that this needs are declared here. */
#include <inttypes.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

typedef uint64_t qemu_plugin_id_t;
struct qemu_plugin_tb;
typedef struct qemu_info_t qemu_info_t;
enum qemu_plugin_cb_flags { QEMU_PLUGIN_CB_NO_REGS };

typedef void (*qemu_plugin_vcpu_tb_trans_cb_t)(qemu_plugin_id_t id, struct qemu_plugin_tb* tb);
typedef void (*qemu_plugin_vcpu_udata_cb_t)(unsigned int vcpu_index, void* userdata);
typedef void (*qemu_plugin_udata_cb_t)(qemu_plugin_id_t id, void* userdata);
typedef void (*qemu_plugin_vcpu_syscall_cb_t)(qemu_plugin_id_t id, unsigned int vcpu_index,
                                              int64_t num, uint64_t a1, uint64_t a2, uint64_t a3,
                                              uint64_t a4, uint64_t a5, uint64_t a6, uint64_t a7,
                                              uint64_t a8);

void qemu_plugin_register_vcpu_tb_trans_cb(qemu_plugin_id_t id, qemu_plugin_vcpu_tb_trans_cb_t cb);
void qemu_plugin_register_vcpu_tb_exec_cb(struct qemu_plugin_tb* tb, qemu_plugin_vcpu_udata_cb_t cb,
                                          enum qemu_plugin_cb_flags flags, void* userdata);
size_t qemu_plugin_tb_n_insns(const struct qemu_plugin_tb* tb);
void qemu_plugin_register_vcpu_syscall_cb(qemu_plugin_id_t id, qemu_plugin_vcpu_syscall_cb_t cb);
void qemu_plugin_register_atexit_cb(qemu_plugin_id_t id, qemu_plugin_udata_cb_t cb, void* userdata);

#define EXPORTED __attribute__((visibility("default")))

EXPORTED int qemu_plugin_version = 1;

enum { kCountMark = 0x7a71, kThreads = 256, kWindows = 4096 };

struct Thread {
  int open;
  unsigned id;
  uint64_t count;
};

static struct Thread threads[kThreads];
static uint64_t windows[kWindows];
static uint64_t instructions[kWindows];
static char outPath[4096];

static void blockStarts(unsigned int vcpu, void* size) {
  if (vcpu < kThreads && threads[vcpu].open) threads[vcpu].count += (uintptr_t)size;
}

static void translated(qemu_plugin_id_t id, struct qemu_plugin_tb* tb) {
  (void)id;
  qemu_plugin_register_vcpu_tb_exec_cb(tb, blockStarts, QEMU_PLUGIN_CB_NO_REGS,
                                       (void*)(uintptr_t)qemu_plugin_tb_n_insns(tb));
}

static void systemCall(qemu_plugin_id_t id, unsigned int vcpu, int64_t num, uint64_t open,
                       uint64_t window, uint64_t a3, uint64_t a4, uint64_t a5, uint64_t a6,
                       uint64_t a7, uint64_t a8) {
  (void)id, (void)a3, (void)a4, (void)a5, (void)a6, (void)a7, (void)a8;
  if (num != kCountMark || vcpu >= kThreads || window >= kWindows) return;
  struct Thread* t = &threads[vcpu];
  if (open) {
    t->open = 1;
    t->id = (unsigned)window;
    t->count = 0;
  } else if (t->open && t->id == window) {
    t->open = 0;
    windows[window] += 1;
    instructions[window] += t->count;
  }
}

static void atExit(qemu_plugin_id_t id, void* unused) {
  (void)id, (void)unused;
  FILE* out = fopen(outPath, "w");
  if (out == NULL) return;
  for (unsigned w = 0; w < kWindows; ++w) {
    if (windows[w] != 0)
      fprintf(out, "%u %" PRIu64 " %" PRIu64 "\n", w, windows[w], instructions[w]);
  }
  fclose(out);
}

EXPORTED int qemu_plugin_install(qemu_plugin_id_t id, const qemu_info_t* info, int argc,
                                 char** argv) {
  (void)info;
  for (int i = 0; i < argc; ++i) {
    if (strncmp(argv[i], "out=", 4) == 0 && strlen(argv[i] + 4) < sizeof outPath) {
      strcpy(outPath, argv[i] + 4);
    }
  }
  if (outPath[0] == '\0') {
    fprintf(stderr, "insn-count: give out=PATH\n");
    return -1;
  }
  qemu_plugin_register_vcpu_tb_trans_cb(id, translated);
  qemu_plugin_register_vcpu_syscall_cb(id, systemCall);
  qemu_plugin_register_atexit_cb(id, atExit, NULL);
  return 0;
}
