# The Debian package (cpack -G DEB, or ./qx3 package): what cmake --install
# places, under /usr.
set(CPACK_PACKAGE_NAME qx3)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "personal securities-portfolio manager")
# The long description in lines of a terminal's width, as dpkg shows them.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "QX3 keeps a register of securities, portfolios of purchase lots and price\n"
  "quotes, and reports market value, return, yield and tax-lot gains and losses\n"
  "on the screen or on paper. It is six cooperating keyboard-driven 80 x 25\n"
  "text-mode programs, started with qx3; qxexport writes the data as CSV files,\n"
  "an accounting journal and a report page for the browser.")
set(CPACK_PACKAGE_CONTACT "QX3 developers")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
# The run-time libraries the programs link, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

# The PDF library is loaded only at a PDF printout, so no linked library
# names it: recommend the package that holds the one found at build time.
find_program(QX_DPKG_QUERY dpkg-query)
if(QX_DPKG_QUERY)
  get_filename_component(_hpdf_file ${HPDF_LIBRARY} REALPATH)
  execute_process(COMMAND ${QX_DPKG_QUERY} -S ${_hpdf_file}
                  OUTPUT_VARIABLE _hpdf_owner ERROR_QUIET RESULT_VARIABLE _hpdf_found)
  if(_hpdf_found EQUAL 0 AND _hpdf_owner MATCHES "^([^:,]+)")
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS ${CMAKE_MATCH_1})
  endif()
endif()
# lp, the default printer spooler.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS cups-client)

set(CPACK_GENERATOR DEB)
include(CPack)
