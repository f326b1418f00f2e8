# Puts the game's data in the program folder: cmake -DSRC=data -DDST=folder -P copy_data.cmake
# The game's own files (pictures, music, lists) are refreshed on every build; the player's
# files (settings, player name, record file) are placed only when missing, so that a rebuild
# never throws away what the player has set or earned.
cmake_minimum_required(VERSION 3.25)
set(QV_PLAYER_FILES quorvale.ini NAME.DAT score.dat)

if(NOT IS_DIRECTORY "${SRC}" OR NOT DST)
  message(FATAL_ERROR "usage: cmake -DSRC=<data folder> -DDST=<program folder> -P copy_data.cmake")
endif()
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${SRC}" "${SRC}/*")
foreach(rel IN LISTS files)
  get_filename_component(dir "${DST}/${rel}" DIRECTORY)
  file(MAKE_DIRECTORY "${dir}")
  if(rel IN_LIST QV_PLAYER_FILES)
    if(NOT EXISTS "${DST}/${rel}" AND NOT IS_SYMLINK "${DST}/${rel}")
      file(COPY_FILE "${SRC}/${rel}" "${DST}/${rel}")
    endif()
  else()
    file(COPY_FILE "${SRC}/${rel}" "${DST}/${rel}" ONLY_IF_DIFFERENT)
  endif()
endforeach()
