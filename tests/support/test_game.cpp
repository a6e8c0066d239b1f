#include "test_game.h"

#include "psx/system.h"

int (*g_test_main)();

int psx_main()
{
    return g_test_main ? g_test_main() : 0;
}
