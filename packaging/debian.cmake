# The Debian package, made by `cpack -G DEB` in the build folder (scripts/package_debian.sh).
#
# Lintian gives no error and no warning. Of its notes one is left:
# - binary-has-unneeded-section .comment: CPack strips with plain `strip`, which keeps the
#   compiler's version note; it costs a few bytes and changes nothing else.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarvoli)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tarvoli developers")
set(CPACK_PACKAGE_CONTACT "Tarvoli developers <tarvoli@tarvoli.example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tarvoli developers <tarvoli@tarvoli.example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://tarvoli.example.org/")
# CPack puts the summary first; the Japanese summary closes the long description.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keeps a running HTML log of a web bulletin board")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Tarvoli keeps an archive of a web bulletin board as one HTML file, the log.
A base log is made from a saved page of the board and a board profile; each
later saved page adds only the posts that are new since the last update.
The desktop program (Qt, Japanese) and the command line tarvoli-cli, for
scripts and scheduled jobs, do the same work.

掲示板の HTML ログを作り、更新し続けるプログラムです。")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Japanese glyphs, the browser for 「確認」, and Qt's own Japanese (the pickers, the buttons).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-ipafont-gothic, xdg-utils, qt6-translations-l10n")
# Files installed by root alone and no maintainer scripts: the icon and menu caches are
# refreshed by the triggers of their own packages.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
