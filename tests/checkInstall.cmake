# Installs the build into a scratch prefix and checks that every program, man
# page and the manual arrive where users look for them.
#   cmake -DBUILD_DIR=... -DPREFIX=... -P checkInstall.cmake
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
