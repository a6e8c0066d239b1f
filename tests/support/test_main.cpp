#include <gtest/gtest.h>

#include "psx/system.h"

// Console memory and the parts' start values are set up first, as the
// program does at start-up, before any test touches a variable.
int main(int argc, char** argv)
{
    if (!psx_system_init()) {
        fprintf(stderr, "cannot map console memory\n");
        return 1;
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
