# A Windows program must run where a user copies it, with no DLL beside it beyond the system's
# (KERNEL32 and the C runtime): MinGW's libstdc++, libgcc, winpthread and libgomp are linked in.
if(MINGW)
  add_link_options(-static)
  # FindOpenMP links the library it finds by its full path, and MinGW ships the import library
  # libgomp.dll.a beside the archive libgomp.a; were the import library found, -static would
  # still leave the program importing libgomp-1.dll. Archives only, then.
  set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
endif()
