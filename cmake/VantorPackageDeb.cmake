# The Debian package: cpack -G DEB (scripts/package-deb) writes
# vantor-render_<version>_<architecture>.deb. Depends: is computed from the
# shared libraries the installed programs link (dpkg-shlibdeps), never
# listed by hand.
if(NOT CPACK_GENERATOR)
  set(CPACK_GENERATOR DEB)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
