#include "main_pc/program/host.h"

int main(int argc, char** argv)
{
    return host_main(argc, argv);
}
