# The Windows console edge, in place of the POSIX one (terminal.cpp) when building for Windows.
add_library(zsolve_terminal windows_terminal.cpp keyboard_events.cpp cell_painter.cpp)
target_link_libraries(zsolve_terminal PUBLIC zsolve_console_core)
# The console API of Windows 7 and later; no min and max macros over std::min and std::max.
target_compile_definitions(zsolve_terminal PRIVATE _WIN32_WINNT=0x0601 WIN32_LEAN_AND_MEAN NOMINMAX)
