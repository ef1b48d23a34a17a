# The X11 window hints need libxcb.
find_library(XCB_LIBRARY xcb REQUIRED)
target_link_libraries(tickwell_platform PUBLIC ${XCB_LIBRARY})

# Fonts are warmed up on a second thread while the program starts.
find_package(Fontconfig REQUIRED)
find_package(Threads REQUIRED)
target_link_libraries(tickwell_platform PUBLIC Fontconfig::Fontconfig Threads::Threads)
