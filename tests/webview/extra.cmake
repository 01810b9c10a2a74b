# The page tests look at the screen and at GTK's windows themselves.
if(TARGET webview_gui_tests)
  target_link_libraries(webview_gui_tests PRIVATE PkgConfig::GTK3)
endif()

# The start-up time and memory of the page on the real engine; run by hand with DISPLAY set.
add_executable(web_page_probe ${CMAKE_CURRENT_LIST_DIR}/web_page_probe.cpp)
target_link_libraries(web_page_probe PRIVATE launcher_test_support launcher_platform_gtk)
