// A stand-in for the ALSA sequencer, preloaded into Qtractor on machines
// without /dev/snd: Qtractor will not start its engine without a sequencer.
// It accepts the calls Qtractor makes on a sequencer handle, lists no other
// client or port, delivers no MIDI and drops what it is given. The calls
// that only fill or read the caller's info records stay libasound's.
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

namespace {

// The first client number the kernel gives to a user program.
constexpr int kClientId = 128;

struct StandInSeq {
  // A pipe nobody writes: Qtractor's input thread polls its read end.
  int idle[2] = {-1, -1};
  int nextPort = 0;
  int nextQueue = 0;
};

StandInSeq* standIn(void* handle) { return static_cast<StandInSeq*>(handle); }

}  // namespace

extern "C" {
#pragma GCC visibility push(default)

int snd_seq_open(void** handle, const char*, int, int) {
  auto* seq = new (std::nothrow) StandInSeq;
  if (seq == nullptr) return -ENOMEM;
  if (pipe(seq->idle) != 0) {
    delete seq;
    return -errno;
  }
  *handle = seq;
  return 0;
}

int snd_seq_close(void* handle) {
  StandInSeq* seq = standIn(handle);
  close(seq->idle[0]);
  close(seq->idle[1]);
  delete seq;
  return 0;
}

int snd_seq_client_id(void*) { return kClientId; }
int snd_seq_set_client_name(void*, const char*) { return 0; }

int snd_seq_create_simple_port(void* handle, const char*, unsigned, unsigned) {
  return standIn(handle)->nextPort++;
}
int snd_seq_delete_simple_port(void*, int) { return 0; }
int snd_seq_get_port_info(void*, int, void*) { return 0; }
int snd_seq_set_port_info(void*, int, void*) { return 0; }

// No other client, port or subscriber exists.
int snd_seq_get_any_client_info(void*, int, void*) { return -ENOENT; }
int snd_seq_get_any_port_info(void*, int, int, void*) { return -ENOENT; }
int snd_seq_query_next_client(void*, void*) { return -ENOENT; }
int snd_seq_query_next_port(void*, void*) { return -ENOENT; }
int snd_seq_query_port_subscribers(void*, void*) { return -ENOENT; }
int snd_seq_subscribe_port(void*, void*) { return 0; }
int snd_seq_unsubscribe_port(void*, void*) { return 0; }

int snd_seq_alloc_queue(void* handle) { return standIn(handle)->nextQueue++; }
int snd_seq_free_queue(void*, int) { return 0; }
int snd_seq_control_queue(void*, int, int, int, void*) { return 0; }
int snd_seq_get_queue_status(void*, int, void*) { return 0; }
int snd_seq_get_queue_tempo(void*, int, void*) { return 0; }
int snd_seq_set_queue_tempo(void*, int, void*) { return 0; }
int snd_seq_set_queue_timer(void*, int, void*) { return 0; }

// MIDI out is dropped; MIDI in never arrives.
int snd_seq_event_output(void*, void*) { return 0; }
int snd_seq_event_output_direct(void*, void*) { return 0; }
int snd_seq_drain_output(void*) { return 0; }
int snd_seq_drop_output(void*) { return 0; }
int snd_seq_drop_input(void*) { return 0; }
int snd_seq_remove_events(void*, void*) { return 0; }
int snd_seq_event_input(void*, void** event) {
  *event = nullptr;
  return -EAGAIN;
}
int snd_seq_event_input_pending(void*, int) { return 0; }
int snd_seq_free_event(void*) { return 0; }

int snd_seq_poll_descriptors_count(void*, short) { return 1; }
int snd_seq_poll_descriptors(void* handle, pollfd* fds, unsigned space, short events) {
  if (space < 1) return 0;
  std::memset(fds, 0, sizeof(*fds));
  fds->fd = standIn(handle)->idle[0];
  fds->events = events;
  return 1;
}

#pragma GCC visibility pop
}  // extern "C"
