# What an install holds besides the program, and the packages CPack makes
# of it: a .deb and a .tar.gz on Linux, a zip for each Windows program.
set(STUDENTE_MANUTENTORE "studente developers <studente@example.org>"
    CACHE STRING "Maintainer named in the Debian package and its changelog")

if(WIN32)
  # Unpacked and run where it lies, with its papers beside it, readable in
  # any editor.
  install(TARGETS studente RUNTIME DESTINATION .)
  install(FILES README.md DESTINATION . RENAME README.txt)
  install(FILES LICENSE DESTINATION . RENAME LICENSE.txt)
  set(CPACK_GENERATOR ZIP)
else()
  # Laid out as Debian wants it: the licence as the copyright file, the
  # manual page and the changelog compressed.
  find_program(GZIP gzip REQUIRED)
  configure_file(rilascio/changelog.in changelog @ONLY)
  foreach(origine IN ITEMS ${CMAKE_CURRENT_SOURCE_DIR}/studente.1 ${CMAKE_CURRENT_BINARY_DIR}/changelog)
    get_filename_component(nome ${origine} NAME)
    add_custom_command(OUTPUT ${nome}.gz
                       COMMAND sh -c "${GZIP} -9n -c \"$0\" > \"$1\"" ${origine} ${nome}.gz
                       DEPENDS ${origine} VERBATIM)
    list(APPEND compressi ${CMAKE_CURRENT_BINARY_DIR}/${nome}.gz)
  endforeach()
  add_custom_target(documenti ALL DEPENDS ${compressi})

  install(TARGETS studente RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/studente.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES README.md ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
  set(CPACK_GENERATOR DEB TGZ)
endif()

set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_VENDOR studente)
set(CPACK_PACKAGE_CONTACT ${STUDENTE_MANUTENTORE})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "record one student and report on them, in Italian")
# Lines of at most 80 characters, as a Debian description wants them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
       "studente asks at the console for a student's name, age and height, gives"
       "the student three exam grades drawn with the C library's rand, and prints"
       "the data one value per line, then one sentence naming the student with"
       "the three grades, all in Italian."
       "Every answer is checked: one that is missing or not valid, or input or"
       "output that fails, ends the run with one line on standard error and"
       "status 1.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
