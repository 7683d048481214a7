# Sanitizer builds: ZQL_SANITIZE holds the -fsanitize= list, for example
# "address,undefined" or "thread"; empty builds without sanitizers. Every
# target, GoogleTest included, is instrumented the same way, and any report
# ends the program with a failure.
set(ZQL_SANITIZE "" CACHE STRING "Sanitizers to build with, as for -fsanitize= (empty: none)")

if(ZQL_SANITIZE)
  # -O1 keeps the reports' stacks close to the source and halves the build.
  set(CMAKE_CXX_FLAGS_RELEASE "-O1 -DNDEBUG")
  set(CMAKE_C_FLAGS_RELEASE "-O1 -DNDEBUG")
  add_compile_options(-fsanitize=${ZQL_SANITIZE} -fno-sanitize-recover=all
                      -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=${ZQL_SANITIZE})
  if(ZQL_SANITIZE MATCHES "thread")
    # GCC warns that ThreadSanitizer does not model stand-alone fences. The
    # link writer's fence orders its stores for readers in other processes,
    # which no sanitized test runs beside it.
    include(CheckCXXCompilerFlag)
    check_cxx_compiler_flag(-Wno-tsan ZQL_HAVE_WNO_TSAN)
    if(ZQL_HAVE_WNO_TSAN)
      add_compile_options(-Wno-tsan)
    endif()
  endif()
endif()
