# cmake -DROOT=<folder> [-DFOLDERS=<file>] -P KestrelioTestFolders.cmake
#
# Removes ROOT, the folder of the tests' temporary folders, with what the tests left in it and mounted there; with
# FOLDERS, a file naming one folder a line, makes those folders afresh.
cmake_minimum_required(VERSION 3.24)

if(NOT ROOT)
    message(FATAL_ERROR "ROOT is not set")
endif()
# A test killed at its timeout leaves the file systems it mounted (the save-folder tests mount tmpfs), which
# would keep the folder from being removed: they go first, the deepest first.
if(EXISTS /proc/self/mounts)
    file(STRINGS /proc/self/mounts mounts)
    set(leftovers "")
    foreach(mount IN LISTS mounts)
        string(REPLACE " " ";" fields "${mount}")
        list(GET fields 1 point)
        string(FIND "${point}" "${ROOT}/" at)
        if(at EQUAL 0)
            list(APPEND leftovers "${point}")
        endif()
    endforeach()
    list(SORT leftovers ORDER DESCENDING)
    foreach(point IN LISTS leftovers)
        execute_process(COMMAND umount -l "${point}")
    endforeach()
endif()
file(REMOVE_RECURSE "${ROOT}")
if(FOLDERS)
    file(STRINGS "${FOLDERS}" folders)
    file(MAKE_DIRECTORY "${ROOT}" ${folders})
endif()
