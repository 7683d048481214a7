# make        installs what is missing, builds the three plug-in libraries, LV2
#             bundles and CLAP files into dist/, shows each library loaded in
#             our command-line host, each bundle as lv2info reads it and each
#             CLAP file as clapinfo reads it.
# make test   the same setup and builds, then every test suite on all three.
ARCHES := x86_64 aarch64 armhf
# This machine's architecture, by the name of its preset.
MACHINE_ARCH := $(patsubst arm64,aarch64,$(patsubst armv7%,armhf,$(patsubst armv8l,armhf,$(shell uname -m))))

# Warnings are errors in CI.
ifeq ($(CI),true)
export ZQL_WERROR := ON
endif

.PHONY: all setup build demo test clean $(addprefix build-,$(ARCHES)) $(addprefix test-,$(ARCHES))

all: demo

setup:
	@scripts/setup.sh

build: setup $(addprefix build-,$(ARCHES))

$(addprefix build-,$(ARCHES)): build-%: setup
	@cmake --preset $* >/dev/null
	@cmake --build --preset $*

demo: build
	@for a in $(ARCHES); do \
	  echo; echo "=== dist/$$a/carrier_send.so ==="; \
	  cmake --build --preset $$a --target demo | grep -v '^\[' || exit 1; \
	  echo; echo "=== dist/$$a/tambril-send.lv2 (as lv2info reads it) ==="; \
	  LV2_PATH=$(CURDIR)/dist/$$a:/usr/lib/lv2 lv2info urn:quorlab:tambril-send 2>/dev/null | \
	    awk '/^\tPort [0-9]+:/ {port = $$2; ports = 1; next} \
	         !ports && !/Data URIs|Optional|Has latency|Bundle|^\t +(file|http):/ {print; next} \
	         /Symbol:/ {symbol = $$2} /Name:/ && ports {$$1 = ""; printf "\tPort %-4s %-10s%s\n", port, symbol, $$0}' | \
	    grep . || exit 1; \
	  echo; echo "=== dist/$$a/tambril-send.clap ==="; \
	  cmake --build --preset $$a --target clap_demo | grep -v '^\[' || exit 1; \
	done

test: build
	@scripts/run-tests.sh $(ARCHES)

clean:
	rm -rf build dist

# make install   the library of this machine's architecture into ~/.lxvst, its
#                LV2 bundle into ~/.lv2, its CLAP file into ~/.clap, the tools
#                into ~/.local/bin and their manual pages into
#                ~/.local/share/man; as root, or with PREFIX=DIR, into
#                PREFIX/lib/lxvst, PREFIX/lib/lv2, PREFIX/lib/clap, PREFIX/bin
#                and PREFIX/share/man, with the C library of the region
#                reader in PREFIX/lib/TRIPLET and PREFIX/include (PREFIX
#                /usr/local for root).
# make deb       Debian packages for amd64, arm64 and armhf into dist/deb/:
#                tambril-send, libtambril-link2 and libtambril-link2-dev.

.PHONY: install deb

install: build-$(MACHINE_ARCH)
	@if [ -n "$(PREFIX)" ] || [ "$$(id -u)" -eq 0 ]; then \
	  cmake --install build/$(MACHINE_ARCH) --strip --prefix "$(or $(PREFIX),/usr/local)" && \
	  if [ -z "$(PREFIX)$(DESTDIR)" ]; then ldconfig; fi; \
	else \
	  install -D -m 0644 dist/$(MACHINE_ARCH)/carrier_send.so "$$HOME/.lxvst/carrier_send.so" && \
	  rm -rf "$$HOME/.lv2/tambril-send.lv2" && \
	  install -D -m 0644 -t "$$HOME/.lv2/tambril-send.lv2" dist/$(MACHINE_ARCH)/tambril-send.lv2/* && \
	  install -D -m 0644 dist/$(MACHINE_ARCH)/tambril-send.clap "$$HOME/.clap/tambril-send.clap" && \
	  install -D -m 0755 -t "$$HOME/.local/bin" \
	    build/$(MACHINE_ARCH)/tools/tambril-linkmon build/$(MACHINE_ARCH)/tools/tambril-host && \
	  install -D -m 0644 -t "$$HOME/.local/share/man/man1" \
	    build/$(MACHINE_ARCH)/package-docs/tambril-linkmon.1.gz build/$(MACHINE_ARCH)/package-docs/tambril-host.1.gz && \
	  echo "Installed $$HOME/.lxvst/carrier_send.so, $$HOME/.lv2/tambril-send.lv2/, $$HOME/.clap/tambril-send.clap, tambril-linkmon and tambril-host in $$HOME/.local/bin, their manual pages in $$HOME/.local/share/man/man1"; \
	fi

deb: build
	@rm -rf dist/deb && mkdir -p dist/deb
	@for a in $(ARCHES); do \
	  cpack --config build/$$a/CPackConfig.cmake -B build/$$a/packages >/dev/null || exit 1; \
	  cp build/$$a/packages/*.deb dist/deb/; \
	done
	@ls -1 dist/deb/*.deb

# make bench     the audio-path benchmark on this machine's native Release build
#                (on this machine's C library, as Google Benchmark is):
#                cost per frame against baseline kernels and packaged peers, idle
#                cost, instruction counts under callgrind, and instruction counts
#                of all three builds and Debian's peers under qemu-user (the peers
#                unpacked into build/bench-peers/). It reports goals as met or not
#                met and never fails on one. BENCH_ARGS go to it.

.PHONY: bench

bench: $(addprefix build-,$(ARCHES))
	@scripts/setup.sh valgrind libbenchmark-dev
	@bench/fetch-peers.sh $(ARCHES)
	@for a in $(ARCHES); do cmake --build --preset $$a --target count_driver >/dev/null || exit 1; done
	@cmake --preset $(MACHINE_ARCH) -B build/bench-$(MACHINE_ARCH) -DZQL_OLD_LIBC=OFF \
	  -DZQL_BUILD_BENCH=ON -DZQL_DIST_DIR= >/dev/null
	@cmake --build build/bench-$(MACHINE_ARCH) --target carrier_bench
	@build/bench-$(MACHINE_ARCH)/bench/carrier_bench $(BENCH_ARGS)
