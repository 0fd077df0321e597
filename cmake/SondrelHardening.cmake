# As Debian builds its programs: the distribution's hardening flags (stack protector, fortified
# C library calls, format checks) for every optimised build, as dpkg-buildflags gives them.
# The build type keeps its own optimisation and debug information; instrumented builds and a
# system without dpkg-buildflags go without.
find_program(SONDREL_DPKG_BUILDFLAGS dpkg-buildflags)
if(SONDREL_DPKG_BUILDFLAGS AND NOT SONDREL_SANITIZE AND NOT SONDREL_FUZZ)
  set(optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND ${SONDREL_DPKG_BUILDFLAGS} --get ${kind}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    # Optimisation and debug information are the build type's; the file-prefix map would make
    # the build tree's debug information point nowhere.
    list(FILTER flags EXCLUDE REGEX "^-(O.*|g.*|ffile-prefix-map=.*)$")
    foreach(flag IN LISTS flags)
      if(kind STREQUAL "LDFLAGS")
        add_link_options("$<${optimised}:${flag}>")
      else()
        add_compile_options("$<${optimised}:${flag}>")
      endif()
    endforeach()
  endforeach()
endif()
