# Installs the build into a scratch prefix and checks that every program, man
# page and the manual arrive where users look for them.
#   cmake -DBUILD_DIR=... -DPREFIX=... -DPYTHON_DIR=... -P checkInstall.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
foreach(program pulldist pulldist-simulate pulldist-convert pulldist-plot)
  if(NOT EXISTS "${PREFIX}/bin/${program}")
    message(FATAL_ERROR "bin/${program} was not installed")
  endif()
  if(NOT EXISTS "${PREFIX}/share/man/man1/${program}.1")
    message(FATAL_ERROR "the man page ${program}.1 was not installed")
  endif()
endforeach()
foreach(doc manual.md design.md)
  if(NOT EXISTS "${PREFIX}/share/doc/pulldist/${doc}")
    message(FATAL_ERROR "share/doc/pulldist/${doc} was not installed")
  endif()
endforeach()
# The Python package below the prefix, where PULLDIST_PYTHON_INSTALL_DIR says,
# and the installed pulldist-plot finding it there (its --help needs only
# Python 3 and the package).
foreach(module __init__ results tables layout record bin_files running plot plot_command output_guard)
  if(NOT EXISTS "${PREFIX}/${PYTHON_DIR}/pulldist/${module}.py")
    message(FATAL_ERROR "${PYTHON_DIR}/pulldist/${module}.py was not installed")
  endif()
endforeach()
execute_process(COMMAND "${PREFIX}/bin/pulldist-plot" --help RESULT_VARIABLE status OUTPUT_VARIABLE help
                ERROR_VARIABLE problem)
if(NOT status EQUAL 0 OR NOT help MATCHES "--temperature")
  message(FATAL_ERROR "the installed pulldist-plot --help failed (${status}): ${problem}")
endif()
