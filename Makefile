# make        installs what is missing, builds the three plug-in libraries
#             into dist/ and shows each one loaded in our command-line host.
# make test   the same setup and builds, then every test suite on all three.
ARCHES := x86_64 aarch64 armhf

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
	done

test: build
	@scripts/run-tests.sh $(ARCHES)

clean:
	rm -rf build dist
