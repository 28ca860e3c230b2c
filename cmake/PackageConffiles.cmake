# Run by CPack after the install into its staging folder and before the packages are
# made: every file a package puts under /etc is listed in its conffiles, so that dpkg
# keeps an administrator's changes to it (and lintian does not object).
foreach(component IN LISTS CPACK_COMPONENTS_ALL)
  set(root ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/${component})
  file(GLOB_RECURSE etc_files LIST_DIRECTORIES false RELATIVE ${root} ${root}/etc/*)
  if(NOT etc_files)
    continue()
  endif()
  list(SORT etc_files)
  list(TRANSFORM etc_files PREPEND "/")
  list(JOIN etc_files "\n" lines)
  set(conffiles ${CPACK_QV_CONTROL_DIR}/${component}/conffiles)
  file(WRITE ${conffiles} "${lines}\n")
  string(TOUPPER ${component} upper)
  list(APPEND CPACK_DEBIAN_${upper}_PACKAGE_CONTROL_EXTRA ${conffiles})
endforeach()
