# Debian packages, made by CPack's DEB generator from the install rules' components
# (scripts/package runs it):
#   editor  -> trash-editor             the editor, the Dock stand-in, open, qvimage, ...
#   runtime -> libqvimagebitmaprep0     libQVImageBitmapRep.so.<major>
#   dev     -> libqvimagebitmaprep-dev  headers, static library, CMake and pkg-config files
# An install rule without one of these components goes into no package.
#
# Included before the targets, for the hardening flags; the CPack part runs at the end
# of the top-level directory, once every install rule is known.

option(QV_HARDEN "Build with the hardening flags of Debian packages (scripts/package sets it)" OFF)
if(QV_HARDEN)
  # What dpkg-buildflags gives with hardening=+all. Executables are PIE already
  # (position-independent code and Debian's compiler default).
  add_compile_options(-fstack-protector-strong -fstack-clash-protection -fcf-protection
                      -Wformat -Werror=format-security)
  # No compiler version note in every object: it is of no use in a package.
  add_compile_options(-fno-ident)
  # Fortified calls need optimisation, and a build type without it would only warn.
  add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()

set(QV_PACKAGE_MAINTAINER "The Trash Editor developers <developers@trash-editor.example.org>")
set(QV_PACKAGE_DIR ${CMAKE_CURRENT_LIST_DIR}/../packaging)

# Each package carries the changelog (as Debian wants it: gzip -9n, no name or time in
# the header, so the same source gives the same bytes) and the copyright file.
function(qv_package_documents component package)
  set(doc ${CMAKE_BINARY_DIR}/packaging/${package})
  file(MAKE_DIRECTORY ${doc})
  configure_file(${QV_PACKAGE_DIR}/changelog.in ${doc}/changelog @ONLY)
  execute_process(COMMAND gzip -9nc ${doc}/changelog OUTPUT_FILE ${doc}/changelog.gz
                  COMMAND_ERROR_IS_FATAL ANY)
  install(FILES ${doc}/changelog.gz ${QV_PACKAGE_DIR}/copyright
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component})
endfunction()

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL editor runtime dev)
set(CPACK_PACKAGE_NAME trash-editor)
set(CPACK_PACKAGE_VENDOR "The Trash Editor developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QV_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SOURCE trash-editor)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(CPACK_DEBIAN_EDITOR_PACKAGE_NAME trash-editor)
set(CPACK_DEBIAN_EDITOR_PACKAGE_SECTION graphics)
# What the editor runs as programs, which shlibdeps cannot see: the private view (with
# the proxy of its buses, and dbus-send, which asks the session bus for the
# accessibility bus) and the administrator road.
set(CPACK_DEBIAN_EDITOR_PACKAGE_DEPENDS "bubblewrap, xdg-dbus-proxy, dbus-bin, polkitd, pkexec")
# The window on a Wayland session, and the trash:// location through which docks and
# file managers see the Trash fill and empty.
set(CPACK_DEBIAN_EDITOR_PACKAGE_RECOMMENDS "qt6-wayland, gvfs")
string(CONCAT CPACK_COMPONENT_EDITOR_DESCRIPTION
    "replaces the pictures of the desktop's Trash icon\n"
    "Trash Editor takes two 256 x 256 pictures (the full and the empty Trash)\n"
    "and derives the smaller copies. On the user's own desktop it lays a small\n"
    "icon theme holding only the Trash over the user's theme and switches the\n"
    "desktop's icon-theme setting to it, so that the dock and the file manager\n"
    "show the new Trash. It keeps a backup of the original Trash and of the\n"
    "setting and can restore both.\n"
    "\n"
    "The package holds the editor, a small Dock stand-in that follows the\n"
    "freedesktop Trash, the session launcher of the menu entry, and qvimage,\n"
    "the bitmap library on the command line.")

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libqvimagebitmaprep0)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${QV_PACKAGE_DIR}/runtime/triggers)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_STRICT_PERMISSION ON)
string(CONCAT CPACK_COMPONENT_RUNTIME_DESCRIPTION
    "bitmaps in premultiplied ARGB - shared library\n"
    "QVImageBitmapRep holds pictures as 8-bit premultiplied ARGB bitmaps and\n"
    "scales, crops, rotates and draws them, and changes their colours. It\n"
    "reads PNG, JPEG, TIFF and WebP and writes PNG and TIFF.\n"
    "\n"
    "This package holds the shared library.")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME libqvimagebitmaprep-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
# The headers include pixman.h; the static library and the CMake package need the
# codecs' development files; the CMake package reads pixman, WebP, lcms2,
# Highway and libdeflate with pkg-config.
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS
    "libqvimagebitmaprep0 (= ${PROJECT_VERSION}), libpixman-1-dev, libpng-dev, libjpeg-dev, libtiff-dev, libwebp-dev, liblcms2-dev, libhwy-dev, libdeflate-dev, zlib1g-dev, pkgconf")
string(CONCAT CPACK_COMPONENT_DEV_DESCRIPTION
    "bitmaps in premultiplied ARGB - development files\n"
    "QVImageBitmapRep holds pictures as 8-bit premultiplied ARGB bitmaps and\n"
    "scales, crops, rotates and draws them, and changes their colours. It\n"
    "reads PNG, JPEG, TIFF and WebP and writes PNG and TIFF.\n"
    "\n"
    "This package holds the C++20 headers, the static library, the CMake\n"
    "package (find_package(QVImageBitmapRep)) and the pkg-config file.")

# Files under /etc are the administrator's to change: dpkg keeps their changes.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/PackageConffiles.cmake)
set(CPACK_QV_CONTROL_DIR ${CMAKE_BINARY_DIR}/packaging/control)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/PackageLdconfigTrigger.cmake)

qv_package_documents(editor trash-editor)
qv_package_documents(runtime libqvimagebitmaprep0)
qv_package_documents(dev libqvimagebitmaprep-dev)
cmake_language(DEFER CALL include CPack)
