# What makes a build of the whole tree with its tests affordable on a two-processor machine.
# Measured on such a build: most of its time went to parsing the same Qt, standard and GoogleTest
# headers in each of about 1,600 sources, to writing and compressing full debug information, and
# to linking some sixty programs that each carry the application with the GNU linker.

# Debug information: line tables by default (what a crash's stack, a sanitizer's report and a
# profiler need), full information for a debugging session with PELLUMAR_DEBUG_INFO=full. Full
# information made each compile a fifth slower and each link of a test program several times
# slower. Either way it is compressed, so that a whole build with its tests fits on a small disk.
# A Release build (the default, and what users build) carries them too: they change no generated code.
set(PELLUMAR_DEBUG_INFO "lines" CACHE STRING "Debug information of Release, RelWithDebInfo and Debug builds: lines or full")
set_property(CACHE PELLUMAR_DEBUG_INFO PROPERTY STRINGS lines full)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  if(PELLUMAR_DEBUG_INFO STREQUAL "lines")
    add_compile_options($<$<CONFIG:Release,RelWithDebInfo,Debug>:-g1>)
  else()
    add_compile_options($<$<CONFIG:Release>:-g>)
  endif()
  add_compile_options($<$<CONFIG:Release,RelWithDebInfo,Debug>:-gz>)
  add_link_options($<$<CONFIG:Release,RelWithDebInfo,Debug>:-gz>)
endif()

# mold links a program that carries the application in a second where the GNU linker took half a
# minute; it is used when it is installed (scripts/setup installs it).
find_program(PELLUMAR_MOLD mold)
if(PELLUMAR_MOLD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12.1)
  add_link_options(-fuse-ld=mold)
endif()

# A compiler cache, when one is installed, makes a second build of the same sources nearly free.
find_program(PELLUMAR_CCACHE ccache)
if(PELLUMAR_CCACHE)
  # A compile that uses a precompiled header is cached only when the cache is told to trust the
  # header's own check of its macros and time stamps.
  set(CMAKE_C_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${PELLUMAR_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${PELLUMAR_CCACHE})
endif()

# Unity builds: each of our libraries and test programs compiles its sources in batches, so the
# headers they share are parsed once a batch instead of once a file. A batch holds sources of one
# folder only (up to PELLUMAR_UNITY_BATCH_SIZE of them, in name order), where a folder with fewer
# than PELLUMAR_UNITY_SMALL_FOLDER sources in it counts as part of the folder above: a source added,
# removed or moved changes the batches of its own area only. The C++ that Qt compiles each QML file
# into is batched the same way. PELLUMAR_UNITY_BUILD=OFF compiles file by file, which suits editing
# one file at a time.
option(PELLUMAR_UNITY_BUILD "Compile Pellumar's own sources in batches" ON)
# Precompiled headers: the headers the test programs share are parsed once for all of them
# (testing/CMakeLists.txt), where each of some 150 test programs parsed them again.
# The same for each larger library of ours (pellumar_module): the Qt Core and standard headers
# most of its sources include, parsed once for the library, with its own options.
option(PELLUMAR_PRECOMPILED_HEADERS "Parse the headers the test programs share once, and those of each library" ON)
set(PELLUMAR_LIBRARY_PRECOMPILED_HEADERS
  <QCoreApplication> <QDateTime> <QDir> <QFile> <QFileInfo> <QFuture> <QHash> <QJsonArray>
  <QJsonDocument> <QJsonObject> <QList> <QLocale> <QLoggingCategory> <QObject> <QPointer>
  <QPromise> <QRegularExpression> <QSet> <QString> <QStringList> <QTimer> <QUrl> <QUuid>
  <QVariant> <algorithm> <array> <atomic> <chrono> <cmath> <functional> <map> <memory> <mutex>
  <optional> <set> <string> <utility> <variant> <vector>)
set(PELLUMAR_UNITY_BATCH_SIZE 12 CACHE STRING "Sources of one folder in one batch of a unity build")
set(PELLUMAR_UNITY_SMALL_FOLDER 6 CACHE STRING "A folder with fewer sources than this joins the batches of the folder above")
# Within one area the names a source keeps to itself (in an anonymous namespace, or static) must
# therefore differ from those of its neighbours. A source that includes Xlib's headers, whose
# macros (Status, Bool, None…) break Qt's headers after them, keeps a translation unit of its own.
#
# A test program's own code is compiled with -O1 in an optimised build: that made its compiles a
# quarter cheaper, while the code under test still comes fully optimised from the libraries. The
# benchmarks keep the build's own level, since they measure speed. At -O1 GCC 12 reports values
# "maybe uninitialized" inside the standard library's stop_token and variant that are initialised
# (as it does under the sanitizers, PellumarTargets.cmake), so that warning is off there.
#
# A QML module's files are compiled to byte code only, not also to C++: the C++ qmlcachegen writes
# for the bindings it can type cost more to compile than all of our screens' own C++, while the
# byte code still spares every launch the parsing and compiling of the QML, and Qt's JIT compiles
# whatever runs often.
set(PELLUMAR_TEST_OPTIMISATION "$<$<CONFIG:RelWithDebInfo,Release>:-O1;-Wno-maybe-uninitialized>")

# A test program (a GoogleTest one or a program that draws screens) takes the test programs' shared
# precompiled headers (testing/precompiled). Each gets what they were made with: -pthread, which
# defines a macro they read (some libraries' flags bring it, others do not), GoogleTest's one
# definition, and the test programs' optimisation (a header made at another level is refused, or
# crashes the compiler).
function(pellumar_use_test_headers target)
  if(NOT PELLUMAR_PRECOMPILED_HEADERS OR NOT PELLUMAR_BUILD_TESTS)
    return()
  endif()
  get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
  if(reused)
    return()
  endif()
  target_compile_options(${target} PRIVATE -pthread ${PELLUMAR_TEST_OPTIMISATION})
  target_compile_definitions(${target} PRIVATE GTEST_HAS_PTHREAD=1)
  target_precompile_headers(${target} REUSE_FROM PellumarTestHeaders)
endfunction()
function(pellumar_build_cost target)
  get_target_property(folder ${target} SOURCE_DIR)
  get_target_property(qml_uri ${target} QT_QML_MODULE_URI)
  if(qml_uri)
    set_property(TARGET ${target} APPEND PROPERTY QT_QMLCACHEGEN_ARGUMENTS --only-bytecode)
  endif()
  get_target_property(type ${target} TYPE)
  if(folder MATCHES "/tests(/|$)")
    target_compile_options(${target} PRIVATE ${PELLUMAR_TEST_OPTIMISATION})
    if(type STREQUAL "EXECUTABLE")
      pellumar_use_test_headers(${target})
    endif()
  endif()
  if(NOT PELLUMAR_UNITY_BUILD)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  get_target_property(sources ${target} SOURCES)
  set(paths "")
  foreach(source IN LISTS sources)
    if(source MATCHES "\\.cpp$")
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${folder} NORMALIZE OUTPUT_VARIABLE path)
      # The C++ Qt compiles each QML file into exists only once built; batched from the first
      # configure on, a fresh build compiles the same batches a configured one does. Qt's other
      # generated sources (type registrations, plugin imports) are never batched, for the same
      # reason: batched only once they exist, they would be compiled again at the next configure.
      cmake_path(IS_PREFIX PROJECT_BINARY_DIR ${path} NORMALIZE generated)
      if(path MATCHES "/\\.rcc/qmlcache/.+\\.cpp$" OR (EXISTS ${path} AND NOT generated))
        list(APPEND paths ${path})
      endif()
    endif()
  endforeach()
  list(SORT paths)
  # A folder with fewer than PELLUMAR_UNITY_SMALL_FOLDER sources joins the batches of the nearest
  # folder above it (up to the target's own), so that small area folders do not each parse the
  # shared headers again.
  set(directories "")
  foreach(path IN LISTS paths)
    cmake_path(GET path PARENT_PATH directory)
    list(APPEND directories ${directory})
  endforeach()
  set(grouped "")
  foreach(path IN LISTS paths)
    cmake_path(GET path PARENT_PATH directory)
    # The byte code of a module's QML files, one folder of it per QML folder, is batched as one.
    if(path MATCHES "^(.*/\\.rcc/qmlcache)/")
      list(APPEND grouped "${CMAKE_MATCH_1}|${path}")
      continue()
    endif()
    while(NOT directory STREQUAL folder)
      set(own 0)
      foreach(other IN LISTS directories)
        cmake_path(IS_PREFIX directory ${other} NORMALIZE inside)
        if(inside)
          math(EXPR own "${own} + 1")
        endif()
      endforeach()
      cmake_path(GET directory PARENT_PATH parent)
      cmake_path(IS_PREFIX folder ${parent} NORMALIZE within)
      if(own GREATER_EQUAL ${PELLUMAR_UNITY_SMALL_FOLDER} OR NOT within)
        break()
      endif()
      set(directory ${parent})
    endwhile()
    list(APPEND grouped "${directory}|${path}")
  endforeach()
  list(SORT grouped)
  set(previous "")
  set(count 0)
  foreach(entry IN LISTS grouped)
    string(FIND "${entry}" "|" bar)
    string(SUBSTRING "${entry}" 0 ${bar} directory)
    math(EXPR start "${bar} + 1")
    string(SUBSTRING "${entry}" ${start} -1 path)
    set(xlib "")
    if(EXISTS ${path})
      file(STRINGS ${path} xlib REGEX "^#include <X11/" LIMIT_COUNT 1)
    endif()
    if(xlib)
      continue()
    endif()
    if(NOT directory STREQUAL previous)
      set(previous ${directory})
      set(count 0)
    endif()
    math(EXPR batch "${count} / ${PELLUMAR_UNITY_BATCH_SIZE}")
    math(EXPR count "${count} + 1")
    cmake_path(IS_PREFIX PROJECT_BINARY_DIR ${directory} NORMALIZE generated)
    if(generated)
      cmake_path(RELATIVE_PATH directory BASE_DIRECTORY ${PROJECT_BINARY_DIR} OUTPUT_VARIABLE name)
      set(name "generated/${name}")
    else()
      cmake_path(RELATIVE_PATH directory BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE name)
    endif()
    string(MAKE_C_IDENTIFIER "${name}_${batch}" group)
    set_source_files_properties(${path} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP ${group})
  endforeach()
endfunction()
