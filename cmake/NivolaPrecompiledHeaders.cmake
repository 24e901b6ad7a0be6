# Precompiled headers: the standard and Qt headers most of our sources include, parsed once a
# build instead of once a source (they are most of a source's compile time). Only system headers:
# each source still includes what it uses, which a build with NIVOLA_PCH=OFF and scripts/tidy
# (which checks each source without them) keep honest.
# One header serves the program's libraries, the program and the benchmarks; the test programs
# have their own, with the test libraries' headers too. GCC takes a precompiled header only into a
# compile with the same code model and the same macros its headers read: each host below compiles
# as the targets that reuse its header do (-fPIC, which Qt asks of programs too, and -pthread,
# which every target has through the platform layer's GLib).
# The compiler cache serves the header's own compile like any other, so a fresh clone gets the
# same bytes and every source compiled against them hits too (scripts/ccache-env).
option(NIVOLA_PCH "Precompile the system headers most sources include" ON)

set(NIVOLA_PCH_HEADERS
    <algorithm>
    <array>
    <cmath>
    <cstdint>
    <functional>
    <limits>
    <map>
    <memory>
    <numbers>
    <optional>
    <string>
    <utility>
    <vector>
    <QAbstractButton>
    <QByteArray>
    <QColor>
    <QCoreApplication>
    <QDir>
    <QFile>
    <QFileInfo>
    <QGuiApplication>
    <QImage>
    <QLabel>
    <QObject>
    <QPainter>
    <QPainterPath>
    <QPointF>
    <QPointer>
    <QRect>
    <QRectF>
    <QRegion>
    <QScreen>
    <QSize>
    <QString>
    <QStringList>
    <QUrl>
    <QWidget>
    <QWindow>)
# The test programs' own: every test program links the test libraries, Gui, Widgets and Network,
# which the test library's headers look for.
set(NIVOLA_PCH_TEST_HEADERS <gtest/gtest.h> <QSignalSpy> <QTemporaryDir> <QTest>)

# nivola_pch_host(<kind> <libraries>... HEADERS <headers>...): the target that builds the
# precompiled header of <kind> (nivola_pch_<kind>), compiled as the targets that reuse it are.
function(nivola_pch_host kind)
  cmake_parse_arguments(ARG "" "" "HEADERS" ${ARGN})
  set(host nivola_pch_${kind})
  add_library(${host} STATIC EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/cmake/pch_host.cpp)
  target_link_libraries(${host} PRIVATE nivola_options ${ARG_UNPARSED_ARGUMENTS})
  target_compile_options(${host} PRIVATE -pthread)
  target_precompile_headers(${host} PRIVATE ${ARG_HEADERS})
  # Its checksum beside it: the compiler cache hashes that for each source that uses the header,
  # not the header's couple of hundred megabytes. Sources compile only once it is written.
  set(header ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${host}.dir/cmake_pch.hxx.gch)
  add_custom_command(
    OUTPUT ${header}.sum
    COMMAND ${CMAKE_COMMAND} -DHEADER=${header} -P ${PROJECT_SOURCE_DIR}/cmake/pch_checksum.cmake
    DEPENDS ${header} ${host} ${PROJECT_SOURCE_DIR}/cmake/pch_checksum.cmake
    VERBATIM)
  add_custom_target(${host}_checksum DEPENDS ${header}.sum)
endfunction()

# nivola_precompiled_headers(<target> <kind>): <target> compiles with the precompiled header of
# <kind> (program or tests), when they are on.
function(nivola_precompiled_headers target kind)
  if(NIVOLA_PCH)
    target_precompile_headers(${target} REUSE_FROM nivola_pch_${kind})
    add_dependencies(${target} nivola_pch_${kind}_checksum)
  endif()
endfunction()

if(NIVOLA_PCH)
  nivola_pch_host(program Qt6::Widgets HEADERS ${NIVOLA_PCH_HEADERS})
endif()
