# The install layout (cmake --install) and the Debian package (cpack -G DEB).
# An installed program finds its shared folder as bin/../share/regsniper, so the layout below
# must keep bin/ and share/ side by side under one prefix. On Windows an install is one folder:
# the programs with their shared files beside them (scripts/windows/package.sh adds the DLLs).
include(GNUInstallDirs)

if(WIN32)
    set(REGSNIPER_BIN_DIR .)
    set(REGSNIPER_SHARE_DIR .)
else()
    set(REGSNIPER_BIN_DIR ${CMAKE_INSTALL_BINDIR})
    set(REGSNIPER_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/regsniper)
endif()
set(REGSNIPER_RESOURCES ${CMAKE_SOURCE_DIR}/resources)

install(TARGETS regsniper-cli RUNTIME DESTINATION ${REGSNIPER_BIN_DIR})
install(FILES ${CMAKE_BINARY_DIR}/system.mdb DESTINATION ${REGSNIPER_SHARE_DIR})
install(DIRECTORY ${REGSNIPER_RESOURCES}/skin DESTINATION ${REGSNIPER_SHARE_DIR})
# The RDAP bootstrap copy (a file or a folder), where the sources ship one.
file(GLOB REGSNIPER_RDAP_BOOTSTRAP LIST_DIRECTORIES true ${REGSNIPER_RESOURCES}/*rdap*
     ${REGSNIPER_RESOURCES}/*bootstrap*)
foreach(path ${REGSNIPER_RDAP_BOOTSTRAP})
    if(IS_DIRECTORY ${path})
        install(DIRECTORY ${path} DESTINATION ${REGSNIPER_SHARE_DIR})
    else()
        install(FILES ${path} DESTINATION ${REGSNIPER_SHARE_DIR})
    endif()
endforeach()
if(REGSNIPER_GUI)
    install(TARGETS regsniper RUNTIME DESTINATION ${REGSNIPER_BIN_DIR})
endif()
if(WIN32)
    if(REGSNIPER_GUI)
        # Qt reads qt.conf beside the program: its plugins are beside it too, its translations
        # under translations/. Qt's own Chinese (buttons, the file dialog) comes from the host's
        # qt6-translations-l10n: a .qm file is the same on every system.
        install(FILES ${REGSNIPER_RESOURCES}/windows/qt.conf DESTINATION .)
        find_file(REGSNIPER_QTBASE_ZH_CN qtbase_zh_CN.qm PATHS /usr/share/qt6/translations
                  NO_CMAKE_FIND_ROOT_PATH REQUIRED)
        install(FILES ${REGSNIPER_QTBASE_ZH_CN} DESTINATION translations)
    endif()
    return()
endif()

install(FILES ${REGSNIPER_RESOURCES}/man/regsniper-cli.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${REGSNIPER_RESOURCES}/completion/regsniper-cli
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${REGSNIPER_RESOURCES}/completion/_regsniper-cli
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)

# The watch list's user service, naming the CLI where this install puts it. The path is only
# known at install time (the package installs under /usr whatever the prefix configured).
set(REGSNIPER_WATCH_UNIT regsniper-watch.service)
install(CODE "
    set(REGSNIPER_CLI \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/regsniper-cli\")
    configure_file(${REGSNIPER_RESOURCES}/systemd/${REGSNIPER_WATCH_UNIT}.in
                   ${CMAKE_BINARY_DIR}/install/${REGSNIPER_WATCH_UNIT} @ONLY)")
install(FILES ${CMAKE_BINARY_DIR}/install/${REGSNIPER_WATCH_UNIT} DESTINATION lib/systemd/user)

if(REGSNIPER_GUI)
    find_package(Qt6 REQUIRED COMPONENTS Gui)
    set(REGSNIPER_APP_ID org.regsniper.RegSniper)
    install(FILES ${REGSNIPER_RESOURCES}/desktop/${REGSNIPER_APP_ID}.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${REGSNIPER_RESOURCES}/desktop/${REGSNIPER_APP_ID}.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

    # The menu icon at the usual sizes, scaled from the program icon, and as SVG.
    add_executable(make_icon_sizes ${REGSNIPER_RESOURCES}/desktop/make_icon_sizes.cpp)
    target_link_libraries(make_icon_sizes PRIVATE Qt6::Gui)
    set(REGSNIPER_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
    add_custom_command(
        OUTPUT ${REGSNIPER_ICON_DIR}/256x256/apps/regsniper.png
        COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:make_icon_sizes>
                ${REGSNIPER_RESOURCES}/icons/app.png ${REGSNIPER_ICON_DIR}
        DEPENDS make_icon_sizes ${REGSNIPER_RESOURCES}/icons/app.png
        COMMENT "Scaling the menu icon")
    add_custom_target(icon_sizes ALL DEPENDS ${REGSNIPER_ICON_DIR}/256x256/apps/regsniper.png)
    install(DIRECTORY ${REGSNIPER_ICON_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
    install(FILES ${REGSNIPER_RESOURCES}/desktop/regsniper.svg
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME regsniper)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "RegSniper developers <regsniper@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Domain registration sniper, desktop and command line")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Catches domain names the moment they are released and registers lists of domains\n\
through the HTTP registration APIs of registrars: a Qt desktop program (regsniper) and a\n\
headless command-line front end (regsniper-cli).")
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Beside the libraries that dpkg-shlibdeps finds: Qt's base translation, so that Qt's own texts
# (standard buttons, the file dialog) are Chinese in the Chinese window.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
