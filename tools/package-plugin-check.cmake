# Run by cpack (CPACK_PRE_BUILD_SCRIPTS) after it has installed the build
# into its staging folder: the package is the converter together with its
# GDAL plugin, so a staging folder without ogr_DORVA.so makes no package
# (a build configured without the plugin, such as the converter alone,
# would otherwise give a package that installs no GDAL driver).
file(GLOB_RECURSE plugins "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/ogr_DORVA.so")
if(NOT plugins)
  if(CPACK_QUINTARO_GDAL)
    set(why "it was configured with the plugin, but the install did not put it in")
  else()
    set(why "this build was configured without it (QUINTARO_GDAL=OFF)")
  endif()
  message(FATAL_ERROR
    "No package without the GDAL plugin ogr_DORVA.so: ${why}. Configure the "
    "build with -DQUINTARO_GDAL=ON (libgdal-dev) and build it, as "
    "tools/run-tests does, then run cpack again.")
endif()
