# Run by CPack after the packages are made. The runtime package has dpkg run ldconfig
# through its trigger file ("activate-noawait ldconfig": once per dpkg run, however
# many libraries change). CPack adds postinst and postrm scripts that call ldconfig
# again for every library under /usr/lib, which Debian asks packages not to do; the
# package is rebuilt without them. fakeroot keeps the files' owners and modes as they
# are in the package while it is unpacked by an ordinary user.
find_program(QV_DPKG_DEB dpkg-deb REQUIRED)
find_program(QV_FAKEROOT fakeroot)
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  get_filename_component(name ${deb} NAME)
  if(NOT name MATCHES "^libqvimagebitmaprep[0-9]+_")
    continue()
  endif()
  set(tree ${CPACK_TOPLEVEL_DIRECTORY}/ldconfig-trigger/${name})
  file(REMOVE_RECURSE ${tree})
  file(MAKE_DIRECTORY ${tree})
  set(repack "${QV_DPKG_DEB} -R '${deb}' '${tree}/root' && rm -f '${tree}/root/DEBIAN/postinst' '${tree}/root/DEBIAN/postrm' && ${QV_DPKG_DEB} --root-owner-group -b '${tree}/root' '${deb}' >/dev/null")
  if(QV_FAKEROOT)
    set(command ${QV_FAKEROOT} sh -c "${repack}")
  else()
    set(command sh -c "${repack}")
  endif()
  execute_process(COMMAND ${command} COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${tree})
endforeach()
