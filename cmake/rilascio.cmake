# What an install holds besides the program, and the packages CPack makes
# of it: a .deb and a .tar.gz on Linux, a zip for each Windows program.
set(STUDENTE_MANUTENTORE "studente developers <studente@example.org>"
    CACHE STRING "Maintainer named in the Debian package and its changelog")

if(WIN32)
  # Unpacked and run where it lies, with a short guide and the licence beside
  # it, in CR LF for any Windows editor. The guide's error lines come from the
  # manual page, where they are written out once.
  file(READ ${PROJECT_SOURCE_DIR}/studente.1 pagina)
  string(FIND "${pagina}" "\n.SH DIAGNOSTICS\n" sezione)
  string(SUBSTRING "${pagina}" ${sezione} -1 pagina)
  string(FIND "${pagina}" "\n.EX\n" inizio)
  string(FIND "${pagina}" "\n.EE\n" fine)
  math(EXPR inizio "${inizio} + 5")
  math(EXPR lunghezza "${fine} - ${inizio}")
  string(SUBSTRING "${pagina}" ${inizio} ${lunghezza} STUDENTE_ERRORI)
  # The page writes a minus sign as \-, as roff wants it.
  string(REPLACE "\\-" "-" STUDENTE_ERRORI "${STUDENTE_ERRORI}")
  # Lines put in by substitution keep their own ends, so they get CR LF here.
  string(REPLACE "\n" "\r\n    " STUDENTE_ERRORI "    ${STUDENTE_ERRORI}")
  string(LENGTH "studente ${PROJECT_VERSION} for Windows" lunghezza)
  string(REPEAT "=" ${lunghezza} STUDENTE_SOTTOLINEATURA)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/studente.1)
  configure_file(rilascio/LEGGIMI-windows.txt.in README.txt @ONLY NEWLINE_STYLE WIN32)
  configure_file(LICENSE LICENSE.txt @ONLY NEWLINE_STYLE WIN32)
  install(TARGETS studente RUNTIME DESTINATION .)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt DESTINATION .)
  set(CPACK_GENERATOR ZIP)
else()
  # Laid out as Debian wants it: the licence as the copyright file, the
  # manual page and the changelog compressed.
  find_program(GZIP gzip REQUIRED)
  # Each entry keeps the version it was released as; the newest must be the
  # one being built, so a version raised in project() needs its entry first.
  file(STRINGS rilascio/changelog.in voce LIMIT_COUNT 1)
  if(NOT voce MATCHES "^studente \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "rilascio/changelog.in has no entry for ${PROJECT_VERSION} at its top: add one")
  endif()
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
  # A stripped install drops the compiler's ident as well, as Debian's own
  # packages do; plain strip keeps it.
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/studente\"
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()")
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/studente.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
  # Debian's machine-readable copyright file, around the licence's own text.
  file(READ LICENSE licenza)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
  if(NOT licenza MATCHES "^MIT License\n\nCopyright \\(c\\) ([^\n]+)\n\n(.+)$")
    message(FATAL_ERROR "LICENSE does not begin as the MIT licence does")
  endif()
  set(STUDENTE_COPYRIGHT ${CMAKE_MATCH_1})
  string(STRIP "${CMAKE_MATCH_2}" licenza)
  string(REPLACE "\n\n" "\n.\n" licenza "${licenza}")
  string(REPLACE "\n" "\n " STUDENTE_LICENZA " ${licenza}")
  configure_file(rilascio/copyright.in copyright @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
  set(CPACK_GENERATOR DEB TGZ)
endif()

set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_VENDOR studente)
set(CPACK_PACKAGE_CONTACT ${STUDENTE_MANUTENTORE})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "record one student and report on them, in Italian")
# Lines of at most 80 characters, as a Debian description wants them; the
# empty line between paragraphs becomes the " ." that Debian's format needs.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
       "studente asks at the console for a student's name, age and height, gives"
       "the student three exam grades drawn with the C library's rand, and prints"
       "the data one value per line, then one sentence naming the student with"
       "the three grades, all in Italian."
       ""
       "Every answer is checked: one that is missing or not valid, or input or"
       "output that fails, ends the run with one line on standard error and"
       "status 1.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
# Not the builder's umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                                WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
