# Libraries the utility library links besides the platform layer.
pkg_check_modules(ZAV_CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(ZAV_MAGICKCORE REQUIRED IMPORTED_TARGET MagickCore)
target_link_libraries(Zavglobals PRIVATE PkgConfig::ZAV_CURL PkgConfig::ZAV_MAGICKCORE)
