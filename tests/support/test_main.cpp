#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "platform/files.h"
#include "psx/system.h"

// The player's folders are made the test program's own, beside it in the
// build tree: a test never touches the user's settings, cards or log, and
// test programs run side by side never share a file. A settings file left
// beside the program would make it portable, so it goes.
static void use_own_folders()
{
    std::string exe = file_exe_path();
    std::string folder = exe.substr(0, exe.rfind('/') + 1);
    if (folder.empty()) {
        fprintf(stderr, "cannot find the test program's folder\n");
        exit(1);
    }
    setenv("XDG_CONFIG_HOME", (folder + "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (folder + "data").c_str(), 1);
    remove((folder + FILE_SETTINGS_NAME).c_str());
}

// Console memory and the parts' start values are set up first, as the
// program does at start-up, before any test touches a variable; the log it
// opens is in the test program's own data folder.
int main(int argc, char** argv)
{
    use_own_folders();
    if (!psx_system_init()) {
        fprintf(stderr, "cannot map console memory\n");
        return 1;
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
