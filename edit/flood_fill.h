#pragma once

#include <cstdint>

void applyFill(int x, int y);
