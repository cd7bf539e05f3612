# cmake -DROOT=<folder> [-DFOLDERS=<file>] -P KestrelioTestFolders.cmake
#
# Removes ROOT, the folder of the tests' temporary folders, with what the tests left in it; with FOLDERS, a file
# naming one folder a line, makes those folders afresh.
cmake_minimum_required(VERSION 3.24)

if(NOT ROOT)
    message(FATAL_ERROR "ROOT is not set")
endif()
file(REMOVE_RECURSE "${ROOT}")
if(FOLDERS)
    file(STRINGS "${FOLDERS}" folders)
    file(MAKE_DIRECTORY "${ROOT}" ${folders})
endif()
