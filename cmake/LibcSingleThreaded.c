/* GCC 12's C++ library reads this flag of glibc 2.32 and newer to skip
 * atomic operations while a process has one thread. Linked into every
 * target of an old-C-library build, hidden: 0 means "threads may exist",
 * so the library always takes its atomic path, which is always correct. */
__attribute__((visibility("hidden"))) char __libc_single_threaded = 0;
