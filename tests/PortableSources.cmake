# Fails when a source under SOURCE_DIR (src/) includes a POSIX header outside the code that is
# POSIX by nature: kx5-sim (src/simapp: its pseudo-terminal and poll loop) and the files named
# for their system (FileAccessPosix.cpp beside FileAccessWindows.cpp, TerminalPosix.cpp ...).
cmake_minimum_required(VERSION 3.25)
set(posix_headers
    unistd.h fcntl.h termios.h poll.h pty.h pthread.h dirent.h signal.h iconv.h langinfo.h
    dlfcn.h grp.h pwd.h spawn.h syslog.h netdb.h semaphore.h)
list(JOIN posix_headers "|" alternatives)
string(REPLACE "." "\\." alternatives "${alternatives}")
set(pattern "^[ \t]*#[ \t]*include[ \t]*<((${alternatives})|(sys|arpa|netinet)/[a-z_/]+\\.h)>")

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp" "${SOURCE_DIR}/*.inc")
set(failures "")
set(allowed 0)
foreach(source IN LISTS sources)
  if(source MATCHES "^simapp/" OR source MATCHES "(Posix|Windows)\\.(h|cpp)$")
    math(EXPR allowed "${allowed} + 1")
    continue()
  endif()
  file(STRINGS "${SOURCE_DIR}/${source}" lines REGEX "#[ \t]*include")
  foreach(line IN LISTS lines)
    if(line MATCHES "${pattern}")
      string(APPEND failures "src/${source}: ${line}\n")
    endif()
  endforeach()
endforeach()
list(LENGTH sources count)
if(count EQUAL 0)
  message(FATAL_ERROR "no sources found under ${SOURCE_DIR}")
endif()
if(failures)
  message(FATAL_ERROR "POSIX headers outside src/simapp and the files named for their system:\n${failures}")
endif()
message(STATUS "${count} sources checked, ${allowed} of them system-specific")
