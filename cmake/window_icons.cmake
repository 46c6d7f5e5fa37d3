# The window icons, compiled into the shell as a GResource: the sizes the window manager and the
# taskbar pick from, each rendered from the SVG at its own size (install.cmake renders them).
# Decoding these small files at start costs a few milliseconds; decoding the 1024 px icon.png
# and scaling it down took tens of milliseconds of CPU while WebKit's processes were starting.
find_program(GLIB_COMPILE_RESOURCES glib-compile-resources REQUIRED)
set(TAVLO_WINDOW_ICON_SIZES 16 32 48 64 128 256)
set(WINDOW_ICONS_XML ${CMAKE_BINARY_DIR}/generated/window_icons.gresource.xml)
set(WINDOW_ICONS_CPP ${CMAKE_BINARY_DIR}/generated/window_icons.cpp)
set(entries "")
set(window_icon_pngs)
foreach(size IN LISTS TAVLO_WINDOW_ICON_SIZES)
  string(APPEND entries "    <file alias=\"${size}.png\">${size}x${size}/${TAVLO_APP_ID}.png</file>\n")
  list(APPEND window_icon_pngs ${DESKTOP_OUT}/icons/${size}x${size}/${TAVLO_APP_ID}.png)
endforeach()
file(WRITE ${WINDOW_ICONS_XML}.tmp
  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gresources>\n  <gresource prefix=\"/tavlo/window-icons\">\n${entries}  </gresource>\n</gresources>\n")
file(COPY_FILE ${WINDOW_ICONS_XML}.tmp ${WINDOW_ICONS_XML} ONLY_IF_DIFFERENT)
file(REMOVE ${WINDOW_ICONS_XML}.tmp)
add_custom_command(
  OUTPUT ${WINDOW_ICONS_CPP}
  COMMAND ${GLIB_COMPILE_RESOURCES} --target=${WINDOW_ICONS_CPP} --generate-source --c-name=tavlo_window_icons
          --sourcedir=${DESKTOP_OUT}/icons ${WINDOW_ICONS_XML}
  DEPENDS ${WINDOW_ICONS_XML} ${window_icon_pngs}
  COMMENT "Compiling the window icons in"
  VERBATIM)
target_sources(tavlo_shell PRIVATE ${WINDOW_ICONS_CPP})
# The icons are rendered by desktop_icons; without this edge a parallel build could render a file
# twice at once, for that target and for this one.
add_dependencies(tavlo_shell desktop_icons)
string(REPLACE ";" "," window_icon_size_list "${TAVLO_WINDOW_ICON_SIZES}")
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/platform/gtk/window_icon.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS "TAVLO_WINDOW_ICON_SIZES=${window_icon_size_list}")
