# The X11 window hints need libxcb.
find_library(XCB_LIBRARY xcb REQUIRED)
target_link_libraries(tickwell_platform PUBLIC ${XCB_LIBRARY})
