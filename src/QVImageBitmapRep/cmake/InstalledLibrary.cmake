# The installed library: libQVImageBitmapRep.so.<major> and libQVImageBitmapRep.a, each
# holding the bitmap library and the platform layers under it, their public headers
# under include/QVImageBitmapRep/, an exported CMake package and a pkg-config file.
include(CMakePackageConfigHelpers)
set(QV_BITMAP_LAYERS QVImageBitmapRep qv_appkit qv_imageio qv_graphics qv_foundation)
set(QV_BITMAP_OBJECTS "")
foreach(layer IN LISTS QV_BITMAP_LAYERS)
  list(APPEND QV_BITMAP_OBJECTS $<TARGET_OBJECTS:${layer}>)
endforeach()
set(QV_BITMAP_CODECS PNG::PNG JPEG::JPEG TIFF::TIFF PkgConfig::WEBP PkgConfig::LCMS2 PkgConfig::HWY PkgConfig::DEFLATE ZLIB::ZLIB m)
# The headers name each other from the include folder of the library
# ("platform/graphics/CGImage.h"); users name them from the folder above it.
set(QV_BITMAP_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/QVImageBitmapRep)
set(QV_BITMAP_MAP ${CMAKE_CURRENT_LIST_DIR}/QVImageBitmapRep.map)

function(qv_bitmap_installed_target target type)
  add_library(${target} ${type} ${QV_BITMAP_OBJECTS})
  set_target_properties(${target} PROPERTIES OUTPUT_NAME QVImageBitmapRep
    ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/installed
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/installed)
  target_include_directories(${target} INTERFACE
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/src>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}> $<INSTALL_INTERFACE:${QV_BITMAP_INCLUDEDIR}>)
  # The headers use std::span and defaulted comparisons.
  target_compile_features(${target} INTERFACE cxx_std_20)
  # PixelFormat.h includes pixman.h.
  target_link_libraries(${target} PUBLIC PkgConfig::PIXMAN PRIVATE ${QV_BITMAP_CODECS})
endfunction()

qv_bitmap_installed_target(QVImageBitmapRep_shared SHARED)
set_target_properties(QVImageBitmapRep_shared PROPERTIES EXPORT_NAME QVImageBitmapRep
  VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR}
  LINK_DEPENDS ${QV_BITMAP_MAP})
# Only the public interface is exported: the classes and functions of the public
# headers, by a version script rather than by marks in the headers.
target_link_options(QVImageBitmapRep_shared PRIVATE
  LINKER:--version-script=${QV_BITMAP_MAP} LINKER:--as-needed)
# Every symbol resolved at link time, so that a missing codec shows here and not in a
# user's program; except in sanitizer builds, where the program brings the runtime.
get_property(qv_compile_options DIRECTORY PROPERTY COMPILE_OPTIONS)
if(NOT QV_SANITIZE AND NOT qv_compile_options MATCHES "-fsanitize")
  target_link_options(QVImageBitmapRep_shared PRIVATE LINKER:--no-undefined)
endif()
qv_bitmap_installed_target(QVImageBitmapRep_static STATIC)

install(TARGETS QVImageBitmapRep_shared QVImageBitmapRep_static
        EXPORT QVImageBitmapRepTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT dev
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev)

# Public headers only: the private "_p.h" headers stay in the tree.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/src/QVImageBitmapRep/ DESTINATION ${QV_BITMAP_INCLUDEDIR}
        COMPONENT dev
        FILES_MATCHING PATTERN "*.h" PATTERN "*_p.h" EXCLUDE PATTERN "cmake" EXCLUDE)
# graphics/raster/ holds private headers only; left out, it leaves no empty folder.
foreach(layer graphics imageio appkit foundation)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/src/platform/${layer}/
          DESTINATION ${QV_BITMAP_INCLUDEDIR}/platform/${layer} COMPONENT dev
          FILES_MATCHING PATTERN "*.h" PATTERN "*_p.h" EXCLUDE PATTERN "graphics/raster" EXCLUDE)
endforeach()

set(QV_BITMAP_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/QVImageBitmapRep)
install(EXPORT QVImageBitmapRepTargets NAMESPACE QVImageBitmapRep::
        DESTINATION ${QV_BITMAP_CMAKE_DIR} COMPONENT dev)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/QVImageBitmapRepConfig.cmake.in
                              ${CMAKE_CURRENT_BINARY_DIR}/QVImageBitmapRepConfig.cmake
                              INSTALL_DESTINATION ${QV_BITMAP_CMAKE_DIR})
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/QVImageBitmapRepConfigVersion.cmake
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/QVImageBitmapRepConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/QVImageBitmapRepConfigVersion.cmake
        DESTINATION ${QV_BITMAP_CMAKE_DIR} COMPONENT dev)

# The pkg-config file finds the prefix from its own place, so that the installed tree
# can be moved (or installed with `cmake --install --prefix`) and still be right.
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  set(QV_PC_PREFIX ${CMAKE_INSTALL_PREFIX})
  set(QV_PC_LIBDIR ${CMAKE_INSTALL_FULL_LIBDIR})
  set(QV_PC_INCLUDEDIR ${CMAKE_INSTALL_FULL_INCLUDEDIR})
else()
  set(QV_PC_PREFIX "\${pcfiledir}")
  string(REPLACE "/" ";" depth "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
  foreach(part IN LISTS depth)
    string(APPEND QV_PC_PREFIX "/..")
  endforeach()
  set(QV_PC_LIBDIR "\${prefix}/${CMAKE_INSTALL_LIBDIR}")
  set(QV_PC_INCLUDEDIR "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/QVImageBitmapRep.pc.in
               ${CMAKE_CURRENT_BINARY_DIR}/QVImageBitmapRep.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/QVImageBitmapRep.pc
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT dev)
