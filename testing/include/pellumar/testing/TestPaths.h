#pragma once

namespace pellumar::testing {

// The test program's data folder (`data` beside its CMake list) and the build tree it was built
// in. They are compiled into each program, so it finds its tables and the built resources when it
// is run by hand or under a debugger, not only under CTest.
const char* testDataFolder();
const char* buildTree();

}  // namespace pellumar::testing
