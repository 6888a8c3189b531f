# The Debian package (cpack -G DEB): what `cmake --install` puts under the prefix, installed
# under /usr. Its library dependencies are computed from what the program links.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tomeshel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "tomeshel")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "bookshelf organiser for the e-books of the Kindle for PC reading app")
set(CPACK_PACKAGE_DESCRIPTION
    "とめしぇる lists the books that the Kindle for PC reading app (under Wine) keeps in its
content folder, fetches each book's title, volume, author and cover from the store
once, and shows them with their covers on shelves of the user's own.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "tomeshel developers <tomeshel@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Not linked, yet needed to look right: a Japanese font, and the Wayland platform plugin.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "fonts-noto-cjk | fonts-ipafont-gothic, qt6-wayland, qt6-translations-l10n")
include(CPack)
