#include "psx/libgs.h"
