# Run by CPack on the staged files, before it packs them: what Debian asks
# of every binary package and cmake --install has no use for. The programs
# lose the sections that only name the compiler (.comment, .note), as
# Debian's own packages do; share/doc/rankvold gets the copyright file (in
# place of LICENSE) and a changelog, gzipped without a name or a time in
# the header. The changelog's date is SOURCE_DATE_EPOCH when set, so that
# the same sources give the same package.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
set(staged "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
if(CPACK_RANKVOLD_STRIP)
  file(GLOB programs "${staged}/bin/*")
  foreach(program IN LISTS programs)
    # The programs, not the nightly script.
    file(READ ${program} magic LIMIT 4 HEX)
    if(NOT magic STREQUAL "7f454c46")
      continue()
    endif()
    execute_process(
      COMMAND ${CPACK_RANKVOLD_STRIP} --remove-section=.comment --remove-section=.note ${program}
      RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "strip ${program} failed")
    endif()
  endforeach()
endif()

set(doc "${staged}/share/doc/${CPACK_PACKAGE_NAME}")
# The copyright file holds the licence: Debian wants no second copy.
file(REMOVE "${doc}/LICENSE")
file(COPY_FILE "${CPACK_RANKVOLD_COPYRIGHT}" "${doc}/copyright")
file(CHMOD "${doc}/copyright" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE "${doc}/changelog"
  "${CPACK_PACKAGE_NAME} (${CPACK_PACKAGE_VERSION}) unstable; urgency=medium\n\n"
  "  * Version ${CPACK_PACKAGE_VERSION} of rankvold and dailyhost, packaged with\n"
  "    CPack from the project's sources.\n\n"
  " -- ${CPACK_PACKAGE_CONTACT}  ${date}\n")
find_program(GZIP gzip REQUIRED)
execute_process(COMMAND ${GZIP} -9nf "${doc}/changelog" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "gzip ${doc}/changelog failed")
endif()
