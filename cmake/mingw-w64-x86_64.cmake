# Cross-building the Windows programs with mingw-w64 (x86_64, posix threads:
# the engine uses std::thread and std::mutex). The C and C++ runtimes and
# winpthread are linked statically, so the .exe files need only the DLLs
# every Windows system has. Tests run through Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Wine under setarch -R: with address-space randomisation a Wine process now
# and then fails to start ("failed to map the shared user data", exit code 1,
# about one start in a thousand), which would fail a random test.
find_program(WINE_PROGRAM NAMES wine wine64 REQUIRED)
find_program(SETARCH_PROGRAM setarch REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${SETARCH_PROGRAM} -R ${WINE_PROGRAM})
