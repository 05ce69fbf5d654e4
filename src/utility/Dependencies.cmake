# Libraries the utility library uses besides the platform layer. The transfer
# and picture libraries are loaded when first needed (LoadedLibrary.h), not
# linked: each brings a few dozen libraries of its own that every start of the
# program would otherwise map and bind before its first paint. Their headers
# and compile flags are used as pkg-config gives them, their run-time names
# are read from the libraries themselves.
pkg_check_modules(ZAV_CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(ZAV_MAGICKCORE REQUIRED IMPORTED_TARGET MagickCore)

# The SONAME of the shared library a pkg-config module links (the name the
# loader looks for at run time); the file name when it cannot be read.
function(zav_soname_of module out)
  set(soname "")
  foreach(library IN LISTS ${module}_LINK_LIBRARIES)
    if(library MATCHES "\\.so")
      execute_process(COMMAND objdump -p ${library} OUTPUT_VARIABLE dump ERROR_QUIET RESULT_VARIABLE failed)
      if(NOT failed AND dump MATCHES "SONAME +([^ \n]+)")
        set(soname ${CMAKE_MATCH_1})
      else()
        get_filename_component(soname ${library} NAME)
      endif()
      break()
    endif()
  endforeach()
  if(NOT soname)
    message(FATAL_ERROR "cannot tell the run-time name of ${module}")
  endif()
  set(${out} ${soname} PARENT_SCOPE)
endfunction()

zav_soname_of(ZAV_CURL ZAV_CURL_SONAME)
zav_soname_of(ZAV_MAGICKCORE ZAV_MAGICKCORE_SONAME)
target_compile_definitions(Zavglobals PRIVATE ZAV_CURL_SONAME="${ZAV_CURL_SONAME}"
  ZAV_MAGICKCORE_SONAME="${ZAV_MAGICKCORE_SONAME}")
foreach(module ZAV_CURL ZAV_MAGICKCORE)
  target_include_directories(Zavglobals SYSTEM PRIVATE ${${module}_INCLUDE_DIRS})
  target_compile_options(Zavglobals PRIVATE ${${module}_CFLAGS_OTHER})
endforeach()
target_link_libraries(Zavglobals PRIVATE ${CMAKE_DL_LIBS})
