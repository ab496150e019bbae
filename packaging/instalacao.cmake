# Installation in the GNU layout and the Debian package (`make package`).
# Programs go to bin/, their resources to share/corvela-lab/ (where the
# configuration lookup finds them), plus the menu entry, icons, AppStream
# metadata, manual pages and the Debian documentation files.

set(CORVELA_MANTENEDOR "Equipe do projeto Corvela Lab <equipe@corvela-lab.example.org>"
  CACHE STRING "Maintainer of the Debian package (Name <e-mail>)")
set(CORVELA_ENDERECO_CAPTURAS "https://corvela-lab.example.org/capturas"
  CACHE STRING "Web address where the screenshots of build/capturas are published")
set(CORVELA_VERSAO_DEB ${PROJECT_VERSION}-1)

set(CORVELA_EMPACOTAR ${CMAKE_BINARY_DIR}/empacotamento)
set(CORVELA_ID_APPSTREAM lab.corvela.CorvelaLab)
configure_file(${CMAKE_CURRENT_LIST_DIR}/${CORVELA_ID_APPSTREAM}.metainfo.xml.in
  ${CORVELA_EMPACOTAR}/${CORVELA_ID_APPSTREAM}.metainfo.xml @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${CORVELA_EMPACOTAR}/changelog.Debian @ONLY)
foreach(pagina corvela-lab.1 corvela-cli.1)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/${pagina} ${CORVELA_EMPACOTAR}/${pagina} @ONLY)
endforeach()

# The PNG icons are drawn from the SVG, and the changelog and manual pages
# compressed as Debian wants them, when the program is built.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(GZIP gzip REQUIRED)
set(CORVELA_TAMANHOS_ICONE 16 24 32 48 64 128 256)
set(CORVELA_ARQUIVOS_GERADOS)
foreach(lado ${CORVELA_TAMANHOS_ICONE})
  set(png ${CORVELA_EMPACOTAR}/icones/${lado}/corvela-lab.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CORVELA_EMPACOTAR}/icones/${lado}
    COMMAND ${RSVG_CONVERT} -w ${lado} -h ${lado} -o ${png} ${CMAKE_CURRENT_LIST_DIR}/corvela-lab.svg
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/corvela-lab.svg VERBATIM)
  list(APPEND CORVELA_ARQUIVOS_GERADOS ${png})
endforeach()
foreach(arquivo changelog.Debian corvela-lab.1 corvela-cli.1)
  add_custom_command(OUTPUT ${CORVELA_EMPACOTAR}/${arquivo}.gz
    COMMAND ${GZIP} -9nkf ${CORVELA_EMPACOTAR}/${arquivo}
    DEPENDS ${CORVELA_EMPACOTAR}/${arquivo} VERBATIM)
  list(APPEND CORVELA_ARQUIVOS_GERADOS ${CORVELA_EMPACOTAR}/${arquivo}.gz)
endforeach()
add_custom_target(arquivos_instalacao DEPENDS ${CORVELA_ARQUIVOS_GERADOS})
add_dependencies(corvela-lab arquivos_instalacao)

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(TARGETS corvela-lab corvela-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${RESOURCE_FILES} DESTINATION ${CORVELA_DADOS_PROGRAMA})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/corvela-lab.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CORVELA_EMPACOTAR}/${CORVELA_ID_APPSTREAM}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/corvela-lab.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(lado ${CORVELA_TAMANHOS_ICONE})
  install(FILES ${CORVELA_EMPACOTAR}/icones/${lado}/corvela-lab.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${lado}x${lado}/apps)
endforeach()
install(FILES ${CORVELA_EMPACOTAR}/corvela-lab.1.gz ${CORVELA_EMPACOTAR}/corvela-cli.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${CORVELA_EMPACOTAR}/changelog.Debian.gz
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/corvela-lab)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME corvela-lab)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${CORVELA_MANTENEDOR})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CORVELA_MANTENEDOR})
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Library dependencies come from the linked libraries; the window system
# plugins are loaded at run time, so dpkg-shlibdeps cannot see them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnome-keyring, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "academic research on public YouTube comments
Corvela Lab keeps each study in a portable project folder with one SQLite
database and works through numbered stages: collection of public comments
through the YouTube Data API v3, cleaning and anonymisation, a thematic
dictionary, lexical classification, stratified sampling, export for other
analysis tools and a DOCX methodological report.
.
Every stage stores an immutable, versioned dataset with a content hash and
lineage, and a methodological journal records each decision. No credential
is ever stored inside a project. The package also ships corvela-cli, which
runs the same stages from a terminal.")
include(CPack)

# The validators of the menu entry and the metadata, and the package itself:
# `ctest -L pacote`.
if(BUILD_TESTING)
  add_test(NAME pacote_entrada_de_menu
    COMMAND desktop-file-validate ${CMAKE_CURRENT_LIST_DIR}/corvela-lab.desktop)
  add_test(NAME pacote_metainfo
    COMMAND appstreamcli validate --no-net ${CORVELA_EMPACOTAR}/${CORVELA_ID_APPSTREAM}.metainfo.xml)
  add_test(NAME pacote_deb
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/verificar_pacote.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(pacote_entrada_de_menu pacote_metainfo pacote_deb PROPERTIES LABELS pacote)
  set_tests_properties(pacote_deb PROPERTIES TIMEOUT 240)
endif()
